// Renders small scenes through the real window back end under SDL's offscreen driver (Mesa's
// software rasteriser) and checks the saved picture, on desktop OpenGL 3.3 and on OpenGL ES
// 3.0 alike; the two contexts' pictures of the same screens are compared with each other.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "content/content.h"
#include "engine/console/console.h"
#include "engine/core/world.h"
#include "content/ui/ui_kit.h"
#include "engine/desktop/desktop.h"
#include "engine/desktop/touch_overlay.h"
#include "engine/media/camera.h"
#include "engine/media/effects.h"
#include "engine/media/paintable_picture.h"
#include "engine/media/renderer.h"
#include "engine/media/ui.h"
#include "engine/media/ui_layout.h"
#include "tests/desktop/gameplay_screens.h"
#include "tests/desktop/gl_probe.h"
#include "tests/support/scene_test.h"

// Mesa and the display libraries keep allocations to the end of the process on purpose.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace dm {
namespace desktop {
void PrintTo(GraphicsApi api, std::ostream* os) { *os << graphicsName(api); }
}  // namespace desktop
namespace {

const glm::vec4 kSkyBlue{48 / 255.0f, 46 / 255.0f, 219 / 255.0f, 1.0f};
const glm::vec4 kSkyDusk{226 / 255.0f, 143 / 255.0f, 118 / 255.0f, 1.0f};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  glm::ivec3 at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

bool near(glm::ivec3 pixel, const glm::vec4& colour, int tolerance = 3) {
  const glm::ivec3 want{static_cast<int>(colour.r * 255.0f + 0.5f), static_cast<int>(colour.g * 255.0f + 0.5f),
                        static_cast<int>(colour.b * 255.0f + 0.5f)};
  const glm::ivec3 d = glm::abs(pixel - want);
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

// How many different colours a coarse grid over the picture finds: a blank picture has one.
std::size_t distinctColours(const Picture& p) {
  std::set<int> colours;
  for (int y = 0; y < p.height; y += 3)
    for (int x = 0; x < p.width; x += 3) {
      const glm::ivec3 c = p.at(x, y);
      colours.insert((c.x << 16) | (c.y << 8) | c.z);
    }
  return colours.size();
}

using desktop::GraphicsApi;

// The window on one kind of context: it must draw with that kind and make no GL error.
Picture renderWindow(World& world, GraphicsApi api, const std::filesystem::path& file, int frames, int width,
                     int height, bool touchControls = false, std::function<void(int)> beforeFrame = {}) {
  desktop::WindowOptions options;
  options.screenshotFile = file.string();
  options.screenshotFrames = frames;
  options.width = width;
  options.height = height;
  options.graphics = api;
  options.touchControls = touchControls;
  options.beforeFrame = std::move(beforeFrame);
  std::ostringstream out;
  Console console(world, out);
  EXPECT_EQ(desktop::run(world, console, options), 0);
  EXPECT_TRUE(world.log().contains("window: drawing with " + std::string(desktop::graphicsTitle(api))))
      << "the window did not draw with " << desktop::graphicsTitle(api);
  EXPECT_FALSE(world.log().contains("GL error")) << "the renderer used what " << desktop::graphicsTitle(api)
                                                 << " lacks";
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &n, 3);
  if (!data) {
    ADD_FAILURE() << "no picture saved at " << file;
    return p;
  }
  p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

void skipWithout(GraphicsApi api) {
  // Never a visible window from a test, display or not.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!glContextAvailable(api)) GTEST_SKIP() << "no " << desktop::graphicsTitle(api) << " context can be made here";
}

std::string contextName(const ::testing::TestParamInfo<GraphicsApi>& info) {
  return std::string(desktop::graphicsName(info.param));
}

class ScreenshotTest : public ::testing::TestWithParam<GraphicsApi> {
 protected:
  void SetUp() override { skipWithout(GetParam()); }

  // A street: the ground, a row of buildings, barrels, and a box-and-capsule zombie ahead.
  Camera& buildStreet(const glm::vec4& sky) {
    World& w = scene().world();
    World::Batch batch(w);
    SceneObject& camObject = w.create("Main Camera");
    camObject.setPosition({0.0f, 1.7f, 0.0f});
    Camera& cam = camObject.add<Camera>();
    cam.backgroundColor = sky;
    w.render().fogColor = sky;
    SceneObject& sun = w.create("Sun");
    sun.setEulerAngles({-50.0f, 30.0f, 0.0f});
    sun.add<Light>();
    SceneObject& ground = w.create("Ground");
    auto& g = ground.add<MeshRenderer>();
    g.shape = ShapeKind::Plane;
    g.size = {20.0f, 1.0f, 200.0f};
    g.material.color = {0.3f, 0.3f, 0.32f, 1.0f};
    for (int i = 0; i < 8; ++i) {
      for (float side : {-1.0f, 1.0f}) {
        SceneObject& b = w.create("Building");
        b.setPosition({side * 9.0f, 4.0f, -10.0f - 14.0f * i});
        auto& r = b.add<MeshRenderer>();
        r.size = {6.0f, 8.0f + 2.0f * (i % 3), 10.0f};
        r.material.color = {0.55f, 0.45f, 0.4f, 1.0f};
        r.material.texture = "brick";
      }
    }
    SceneObject& zombie = w.create("Zombie");
    zombie.setPosition({0.5f, 0.9f, -8.0f});
    auto& body = zombie.add<MeshRenderer>();
    body.shape = ShapeKind::Capsule;
    body.size = {0.5f, 1.8f, 0.5f};
    body.material.color = {0.3f, 0.5f, 0.3f, 1.0f};
    return cam;
  }

  Picture render(int frames, int width = 320, int height = 180) {
    return renderWindow(scene().world(), GetParam(), dir.path() / "shot.png", frames, width, height);
  }

  test::SceneTest& scene() { return *scene_; }
  std::unique_ptr<test::SceneTest> scene_ = std::make_unique<test::SceneTest>();
  test::TempDir dir;
};

TEST_P(ScreenshotTest, StreetShowsTheSkyColourAndIsNotBlank) {
  for (const glm::vec4& sky : {kSkyBlue, kSkyDusk}) {
    scene_ = std::make_unique<test::SceneTest>();  // a fresh world each round
    buildStreet(sky);
    const Picture p = render(3);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 180);
    EXPECT_TRUE(near(p.at(160, 2), sky)) << "sky pixel " << p.at(160, 2).x << "," << p.at(160, 2).y << ","
                                          << p.at(160, 2).z;
    EXPECT_GT(distinctColours(p), 20u) << "the picture is nearly one colour";
    // The ground in the lower middle is not sky.
    EXPECT_FALSE(near(p.at(160, 175), sky, 10));
  }
}

TEST_P(ScreenshotTest, WeaponCameraDrawsOverTheWorldWithoutClearingIt) {
  Camera& main = buildStreet(kSkyBlue);
  (void)main;
  World& w = scene().world();
  const int weaponLayer = layerNamed("Weapon");
  SceneObject& weaponCam = w.create("Weapon Camera");
  weaponCam.setPosition({0.0f, 1.7f, 0.0f});
  Camera& wc = weaponCam.add<Camera>();
  wc.clearColor = false;
  wc.depth = 1;
  wc.fieldOfView = 40.0f;
  wc.cullingMask = 1u << weaponLayer;
  SceneObject& gun = w.create("Gun");
  gun.setLayer(weaponLayer);
  gun.setPosition({0.0f, 1.7f, -0.5f});  // right in front of the eye: fills the centre
  auto& r = gun.add<MeshRenderer>();
  r.size = {0.2f, 0.2f, 0.2f};
  r.material.color = {1.0f, 0.0f, 1.0f, 1.0f};
  r.material.unlit = true;
  w.render().fog = false;
  const Picture p = render(2);
  EXPECT_TRUE(near(p.at(160, 2), kSkyBlue)) << "the overlay camera cleared the sky";
  EXPECT_TRUE(near(p.at(160, 90), {1.0f, 0.0f, 1.0f, 1.0f}, 4)) << "the held weapon is not drawn";
}

TEST_P(ScreenshotTest, APaintedPictureShowsItsNewRectangleOverTheSkin) {
  World& w = scene().world();
  w.render().fog = false;
  w.create("Main Camera").add<Camera>().backgroundColor = kSkyBlue;
  // A mid-grey skin under a blood picture that starts mid grey: doubled, it leaves the grey.
  PaintablePicture& blood = *w.subsystem<PaintablePictures>().add("blood test", 1024, 1024);
  const std::vector<std::uint8_t> grey(1024 * 1024 * 3, 128);
  blood.load(grey.data(), grey.size());
  SceneObject& skin = w.create("Skin");
  skin.setPosition({0.0f, 0.0f, -2.0f});
  auto& r = skin.add<MeshRenderer>();
  auto quad = std::make_shared<Mesh>();
  quad->positions = {{-1.2f, -1.2f, 0}, {1.2f, -1.2f, 0}, {1.2f, 1.2f, 0}, {-1.2f, 1.2f, 0}};
  quad->normals.assign(4, {0, 0, 1});
  quad->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad->indices = {0, 1, 2, 0, 2, 3};
  r.shape = ShapeKind::Mesh;
  r.mesh = quad;
  r.material.color = {0.5f, 0.5f, 0.5f, 1.0f};
  r.material.unlit = true;
  r.material.detailTexture = "blood test";
  r.material.detailMultiply = true;
  // After the first frames have the whole picture, a black rectangle over the left part is
  // all that goes up again.
  const std::vector<std::uint8_t> black(384 * 768 * 3, 0);
  const Picture p = renderWindow(w, GetParam(), dir.path() / "shot.png", 4, 320, 180, false, [&](int frame) {
    if (frame != 2) return;
    blood.write({64, 128, 384, 768}, black.data());
    blood.updateMips();
    EXPECT_FALSE(blood.changes().whole);
  });
  EXPECT_TRUE(near(p.at(113, 90), {0.0f, 0.0f, 0.0f, 1.0f}, 6)) << "the painted rectangle is not shown";
  EXPECT_TRUE(near(p.at(207, 90), {0.5f, 0.5f, 0.5f, 1.0f}, 6)) << "the rest of the skin changed";
}

TEST_P(ScreenshotTest, UiImageAnchoredToTheCornerFollowsTheWindowShape) {
  buildStreet(kSkyDusk);
  World& w = scene().world();
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  SceneObject& badge = w.create("Badge", &canvas);
  auto& rect = badge.add<UiRect>();
  rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};  // the bottom-right corner
  rect.pivot = {1.0f, 1.0f};
  rect.size = {72.0f, 72.0f};
  badge.add<Image>().color = {0.0f, 1.0f, 0.0f, 1.0f};
  // Twice as wide as tall: the corner badge must still sit in the corner, 72/720 of the height.
  const Picture p = render(2, 400, 200);
  EXPECT_TRUE(near(p.at(399 - 5, 199 - 5), {0, 1, 0, 1})) << "badge missing from the corner";
  EXPECT_TRUE(near(p.at(399 - 18, 199 - 18), {0, 1, 0, 1}));
  EXPECT_FALSE(near(p.at(399 - 24, 199 - 24), {0, 1, 0, 1})) << "badge not scaled with the height";
}

TEST_P(ScreenshotTest, AMissingPictureDrawsNothingAndTheBloodOverlayLeavesTheMiddleClear) {
  World& w = scene().world();
  SceneObject& camObject = w.create("Main Camera");
  camObject.add<Camera>().backgroundColor = kSkyBlue;
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  for (const char* name : {"no_such_picture", "blood_overlay"}) {
    SceneObject& o = w.create(name, &canvas);
    auto& rect = o.add<UiRect>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.size = {0.0f, 0.0f};
    o.add<RawImage>().texture = name;
  }
  const Picture p = render(2);
  EXPECT_TRUE(near(p.at(160, 90), kSkyBlue)) << "the middle of the screen is covered";
  EXPECT_TRUE(near(p.at(100, 120), kSkyBlue));
  const glm::ivec3 edge = p.at(1, 90);
  EXPECT_GT(edge.x, edge.z) << "the screen's edge shows no blood";
}

// The developer console's panel library speaks desktop GL and ES alike: it draws over the
// top of the game and leaves the game's drawing intact on both.
TEST_P(ScreenshotTest, TheDeveloperConsoleDrawsOverTheGame) {
  World& w = scene().world();
  w.create("Main Camera").add<Camera>().backgroundColor = kSkyBlue;
  const Picture p = renderWindow(w, GetParam(), dir.path() / "console.png", 3, 320, 180, false, [](int frame) {
    if (frame != 0) return;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    SDL_PushEvent(&e);
  });
  const glm::ivec3 panel = p.at(160, 30);
  EXPECT_LT(panel.z, 80) << "no console panel over the sky: " << panel.x << "," << panel.y << "," << panel.z;
  EXPECT_TRUE(near(p.at(160, 170), kSkyBlue)) << "the game under the console is gone";
}

// The game itself: mission 1's gameplay scene after its start button, as `./play` shows it.
TEST_P(ScreenshotTest, GameplaySceneShowsOneOfTheTwoSkiesOnceTheMissionStarts) {
  test::openGameplay(scene(), test::GameplayScreen::Running);
  const Picture p = render(3);
  ASSERT_EQ(p.width, 320);
  const glm::ivec3 sky = p.at(160, 2);
  EXPECT_TRUE(near(sky, kSkyBlue) || near(sky, kSkyDusk)) << "sky pixel " << sky.x << "," << sky.y << "," << sky.z;
  EXPECT_GT(distinctColours(p), 20u) << "the picture is nearly one colour";
}

// Phone-shaped windows: each button is drawn where its press lands — the dialog's and the
// HUD's in the kit's button colour, the touch controls as light discs over the game.
struct Phone {
  int width, height;
};
void PrintTo(const Phone& p, std::ostream* os) { *os << p.width << " x " << p.height; }

class PhoneScreenshotTest : public ::testing::TestWithParam<std::tuple<GraphicsApi, Phone>> {
 protected:
  void SetUp() override { skipWithout(api()); }
  GraphicsApi api() const { return std::get<0>(GetParam()); }
  Phone phone() const { return std::get<1>(GetParam()); }
  test::TempDir dir;
};

TEST_P(PhoneScreenshotTest, EveryButtonIsDrawnWhereItsPressLands) {
  const Phone phone = this->phone();
  const glm::vec2 screen{static_cast<float>(phone.width), static_cast<float>(phone.height)};
  // A point inside a button clear of its label.
  auto inset = [](const glm::vec4& b) { return glm::ivec2(b.x + b.z * 0.1f, b.y + b.w * 0.1f); };
  for (const test::GameplayScreen shown : {test::GameplayScreen::Running, test::GameplayScreen::Paused}) {
    test::SceneTest world;
    test::openGameplay(world, shown);
    const bool touch = shown == test::GameplayScreen::Running;
    const Picture p = renderWindow(world.world(), api(), dir.path() / "phone.png", 2, phone.width, phone.height, touch);
    ASSERT_EQ(p.width, phone.width);
    UiLayout layout;
    layout.build(world.world(), screen);
    std::vector<Button*> buttons;
    world.world().findComponents(buttons);
    int drawn = 0;
    for (Button* b : buttons) {
      if (layout.reach(*b).why != UiReach::Why::Reached) continue;
      for (const UiBox& item : layout.boxes()) {
        if (item.object != &b->object()) continue;
        const glm::ivec2 at = inset(item.box);
        EXPECT_TRUE(near(p.at(at.x, at.y), content::ui::kButton))
            << test::screenName(shown) << ": " << b->object().name() << " is not drawn at " << at.x << "," << at.y;
        ++drawn;
      }
    }
    EXPECT_GE(drawn, touch ? 1 : 3) << test::screenName(shown);
    if (!touch) continue;
    // The same moment without the touch controls: each disc lightens the game under it by
    // its 30% of white.
    test::SceneTest bare;
    test::openGameplay(bare, shown);
    const Picture under = renderWindow(bare.world(), api(), dir.path() / "bare.png", 2, phone.width, phone.height);
    desktop::TouchOverlay overlay;
    overlay.resize(phone.width, phone.height);
    for (int i = 0; i < static_cast<int>(desktop::kTouchButtons.size()); ++i) {
      const glm::vec2 c = overlay.buttonCentre(i) - glm::vec2(0.0f, overlay.buttonRadius() * 0.7f);
      const glm::ivec3 game = under.at(static_cast<int>(c.x), static_cast<int>(c.y));
      const glm::vec4 lit = glm::vec4(glm::vec3(game) / 255.0f, 1.0f) * 0.7f + glm::vec4(0.3f);
      const glm::ivec3 got = p.at(static_cast<int>(c.x), static_cast<int>(c.y));
      EXPECT_TRUE(near(got, lit, 4)) << "touch button " << i << " at " << c.x << "," << c.y << " shows " << got.x
                                     << "," << got.y << "," << got.z << " over " << game.x << "," << game.y << ","
                                     << game.z;
    }
  }
}

// 20:9 at full HD, 20:9 at HD, 16:9 at HD: the shapes phones come in, landscape.
INSTANTIATE_TEST_SUITE_P(
    BothContexts, PhoneScreenshotTest,
    ::testing::Combine(::testing::Values(GraphicsApi::Gl33, GraphicsApi::Gles30),
                       ::testing::Values(Phone{2400, 1080}, Phone{1600, 720}, Phone{1280, 720})),
    [](const ::testing::TestParamInfo<std::tuple<GraphicsApi, Phone>>& info) {
      const Phone p = std::get<1>(info.param);
      return std::string(desktop::graphicsName(std::get<0>(info.param))) + "_" + std::to_string(p.width) + "x" +
             std::to_string(p.height);
    });

// How far apart two pictures of the same screen are: the share of pixels with some channel
// more than `tolerance` off, and the largest difference anywhere.
struct Difference {
  double shareOff = 1.0;
  int largest = 255;
};
Difference compare(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return {};
  Difference d{0.0, 0};
  std::size_t off = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])));
    d.largest = std::max(d.largest, worst);
    if (worst > tolerance) ++off;
  }
  d.shareOff = static_cast<double>(off) / static_cast<double>(a.rgb.size() / 3);
  return d;
}

// The same screens from fresh, identical worlds on each kind of context: the same rasteriser
// under both, so only rounding may tell them apart.
TEST(BothContexts, DrawTheGameplaySceneAndItsDialogsAlike) {
  skipWithout(GraphicsApi::Gl33);
  skipWithout(GraphicsApi::Gles30);
  for (const test::GameplayScreen screen :
       {test::GameplayScreen::Running, test::GameplayScreen::Objective, test::GameplayScreen::Paused}) {
    Picture pictures[2];
    for (const GraphicsApi api : {GraphicsApi::Gl33, GraphicsApi::Gles30}) {
      test::SceneTest scene;
      test::TempDir dir;
      test::openGameplay(scene, screen);
      pictures[api == GraphicsApi::Gles30] = renderWindow(scene.world(), api, dir.path() / "shot.png", 3, 640, 360);
    }
    // Measured here: no channel more than 3 apart anywhere.
    const Difference d = compare(pictures[0], pictures[1], 6);
    EXPECT_LT(d.shareOff, 0.001) << test::screenName(screen) << ": " << d.shareOff * 100.0
                                 << "% of the pixels differ, by up to " << d.largest;
  }
}

// The menus and the armory (its weapon turning on the stand) come out alike on both too.
TEST(BothContexts, DrawTheMainMenuAndTheArmoryAlike) {
  skipWithout(GraphicsApi::Gl33);
  skipWithout(GraphicsApi::Gles30);
  for (const char* name : {"MainMenu", "LevelSelection", "Inventory"}) {
    Picture pictures[2];
    for (const GraphicsApi api : {GraphicsApi::Gl33, GraphicsApi::Gles30}) {
      test::SceneTest scene;
      test::TempDir dir;
      content::registerContent(scene.world());
      ASSERT_TRUE(scene.world().loadSceneNow(name)) << name;
      scene.frames(2);
      pictures[api == GraphicsApi::Gles30] = renderWindow(scene.world(), api, dir.path() / "shot.png", 3, 640, 360);
    }
    // A screen drawn, not one clear colour on both: some pixel differs from the first.
    const auto& px = pictures[0].rgb;
    bool drawn = false;
    for (std::size_t i = 3; i + 2 < px.size() && !drawn; i += 3)
      drawn = px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2];
    EXPECT_TRUE(drawn) << name << " drew nothing";
    const Difference d = compare(pictures[0], pictures[1], 6);
    EXPECT_LT(d.shareOff, 0.001) << name << ": " << d.shareOff * 100.0 << "% of the pixels differ, by up to "
                                 << d.largest;
  }
}

// The part of a picture inside a box, as its own picture.
Picture crop(const Picture& p, int x0, int y0, int width, int height) {
  Picture out;
  out.width = width;
  out.height = height;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) {
      const glm::ivec3 c = p.at(x, y);
      out.rgb.insert(out.rgb.end(), {static_cast<unsigned char>(c.x), static_cast<unsigned char>(c.y),
                                     static_cast<unsigned char>(c.z)});
    }
  return out;
}

// Battery mode, switched on as the first frame runs: the street is drawn smaller and stretched
// (close to the full-size picture, softer), while the HUD panel and its text keep every pixel.
// Where a point in front of an unturned camera at the origin lands on a picture, in pixels
// from the top left.
glm::ivec2 onPicture(const Camera& cam, const glm::vec3& at, int width, int height) {
  const float halfHeight = -at.z * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float x = (at.x / (halfHeight * aspect) + 1.0f) * 0.5f * static_cast<float>(width);
  const float y = (1.0f - at.y / halfHeight) * 0.5f * static_cast<float>(height);
  return {static_cast<int>(x), static_cast<int>(y)};
}

// Particles are round: the middle of one shows its colour, the corner of its square shows what
// lies behind. An additive one adds its colour to the grey behind it; a blended one covers it.
TEST_P(ScreenshotTest, ParticlesAreRoundBlobsAndAdditiveOnesBrightenWhatLiesBehind) {
  World& w = scene().world();
  w.render().fog = false;
  const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  Camera& cam = w.create("Main Camera").add<Camera>();
  cam.backgroundColor = grey;
  struct Case {
    const char* name;
    float x;  // metres left or right of the middle, 5 m ahead
    glm::vec4 colour;
    bool additive;
    glm::vec4 expected;  // the particle's middle on the picture
  };
  const Case cases[] = {
      {"Blended", -2.5f, {1.0f, 0.0f, 0.0f, 1.0f}, false, {1.0f, 0.0f, 0.0f, 1.0f}},
      {"Added", 2.5f, {0.3f, 0.0f, 0.0f, 1.0f}, true, {0.8f, 0.5f, 0.5f, 1.0f}},
  };
  constexpr float kSize = 2.0f;
  for (const Case& c : cases) {
    SceneObject& o = w.create(c.name);
    o.setPosition({c.x, 0.0f, -5.0f});
    auto& p = o.add<ParticleSystem>();
    p.playOnStart = false;
    p.startSpeed = 0.0f;
    p.gravity = 0.0f;
    p.lifetime = 100.0f;  // no fade to speak of over the frames drawn
    p.startSize = kSize;
    p.softness = 0.05f;
    p.color = c.colour;
    p.additive = c.additive;
    p.emit(1);
  }
  const Picture pic = render(3);
  const int radius = onPicture(cam, {kSize * 0.5f, 0.0f, -5.0f}, 320, 180).x - 160;
  ASSERT_GT(radius, 10) << "the particles are too small on the picture to tell their shape";
  for (const Case& c : cases) {
    const glm::ivec2 middle = onPicture(cam, {c.x, 0.0f, -5.0f}, 320, 180);
    const glm::ivec3 got = pic.at(middle.x, middle.y);
    EXPECT_TRUE(near(got, c.expected, 8)) << c.name << " middle " << got.x << "," << got.y << "," << got.z;
    // 0.8 of the radius along both axes: inside the square, outside the disc.
    const int corner = radius * 8 / 10;
    for (const glm::ivec2 d : {glm::ivec2{corner, corner}, glm::ivec2{-corner, -corner}}) {
      const glm::ivec3 bg = pic.at(middle.x + d.x, middle.y + d.y);
      EXPECT_TRUE(near(bg, grey, 8)) << c.name << " square corner " << bg.x << "," << bg.y << "," << bg.z;
    }
  }
}

// White text over a white wall still reads: it carries a dark rim. Dark text (here a deep
// blue) on a light face is left without one.
TEST_P(ScreenshotTest, LightTextCarriesADarkRimThatDarkTextGoesWithout) {
  World& w = scene().world();
  w.create("Main Camera").add<Camera>().backgroundColor = kSkyBlue;
  SceneObject& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  SceneObject& wall = w.create("Wall", &canvas);
  auto& full = wall.add<UiRect>();
  full.anchorMin = {0.0f, 0.0f};
  full.anchorMax = {1.0f, 1.0f};
  full.size = {0.0f, 0.0f};
  wall.add<Image>().color = {1.0f, 1.0f, 1.0f, 1.0f};
  struct Case {
    const char* name;
    float top;  // 0: the label fills the upper half of the screen, 0.5: the lower
    glm::vec4 colour;
  };
  const Case cases[] = {{"WhiteLabel", 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, {"BlueLabel", 0.5f, {0.0f, 0.0f, 0.6f, 1.0f}}};
  for (const Case& c : cases) {
    SceneObject& label = w.create(c.name, &canvas);
    auto& rect = label.add<UiRect>();
    rect.anchorMin = {0.0f, c.top};
    rect.anchorMax = {1.0f, c.top + 0.5f};
    rect.size = {0.0f, 0.0f};
    auto& text = label.add<Text>();
    text.text = "KILLS 12";
    text.fontSize = 120.0f;
    text.color = c.colour;
  }
  const Picture p = render(2, 640, 360);
  auto count = [&p](int top, auto&& pick) {
    int n = 0;
    for (int y = top; y < top + 180; ++y)
      for (int x = 0; x < 640; ++x) n += pick(p.at(x, y)) ? 1 : 0;
    return n;
  };
  // Only a rim is near black here: the wall is white, the glyphs white or blue.
  auto black = [](glm::ivec3 c) { return c.x < 60 && c.y < 60 && c.z < 60; };
  auto blue = [](glm::ivec3 c) { return c.x < 60 && c.y < 60 && c.z > 100; };
  EXPECT_GT(count(0, black), 300) << "white text on white shows no rim";
  EXPECT_GT(count(180, blue), 300) << "the blue label is not drawn";
  EXPECT_EQ(count(180, black), 0) << "the dark label carries a rim";
}

TEST_P(ScreenshotTest, BatteryModeDrawsTheSceneSmallerAndKeepsTheUiSharp) {
  constexpr int kWidth = 640, kHeight = 360;
  constexpr int kPanelWidth = 240, kPanelHeight = 60;  // reference pixels of 720: doubled on screen
  auto build = [this] {
    buildStreet(kSkyDusk);
    World& w = scene().world();
    SceneObject& canvas = w.create("Canvas");
    canvas.add<Canvas>();
    SceneObject& panel = w.create("Panel", &canvas);
    auto& rect = panel.add<UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.size = {kPanelWidth, kPanelHeight};
    panel.add<Image>().color = {0.1f, 0.1f, 0.1f, 1.0f};
    SceneObject& label = w.create("Counter", &panel);
    auto& labelRect = label.add<UiRect>();
    labelRect.anchorMin = {0.0f, 0.0f};
    labelRect.anchorMax = {1.0f, 1.0f};
    labelRect.size = {0.0f, 0.0f};
    label.add<Text>().text = "KILLS 12 / 25";
  };
  build();
  const Picture full = render(3, kWidth, kHeight);
  scene_ = std::make_unique<test::SceneTest>();
  build();
  World& w = scene().world();
  const Picture battery = renderWindow(w, GetParam(), dir.path() / "battery.png", 3, kWidth, kHeight, false,
                                       [&w](int frame) {
                                         if (frame != 0) return;
                                         PlayerOptions next = w.settings().get();
                                         next.batteryMode = true;
                                         w.settings().change(next);
                                       });
  ASSERT_EQ(battery.width, kWidth);
  ASSERT_EQ(battery.height, kHeight);
  EXPECT_FALSE(w.log().contains("lower render scale")) << "the scene fell back to full size";

  // The panel sits in the top-left corner, kPanelWidth x kPanelHeight at half the reference size.
  const int panelW = kPanelWidth / 2, panelH = kPanelHeight / 2;
  const Difference ui = compare(crop(full, 0, 0, panelW, panelH), crop(battery, 0, 0, panelW, panelH), 2);
  EXPECT_LT(ui.shareOff, 0.002) << "the HUD text is not sharp: " << ui.shareOff * 100.0
                                << "% of its pixels differ, by up to " << ui.largest;
  // Below the panel: the street, smaller but the same picture.
  const int top = panelH + 4;
  const Picture streetFull = crop(full, 0, top, kWidth, kHeight - top);
  const Picture streetBattery = crop(battery, 0, top, kWidth, kHeight - top);
  const Difference loose = compare(streetFull, streetBattery, 48);
  EXPECT_LT(loose.shareOff, 0.05) << "the scene is not the same picture: " << loose.shareOff * 100.0
                                  << "% of its pixels are far off";
  EXPECT_GT(compare(streetFull, streetBattery, 0).shareOff, 0.01) << "the scene was not drawn at a lower scale";
  EXPECT_TRUE(near(battery.at(kWidth / 2, top + 2), kSkyDusk, 4)) << "the sky is gone";
}

INSTANTIATE_TEST_SUITE_P(BothContexts, ScreenshotTest, ::testing::Values(GraphicsApi::Gl33, GraphicsApi::Gles30),
                         contextName);

}  // namespace
}  // namespace dm
