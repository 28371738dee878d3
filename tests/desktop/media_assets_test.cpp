// The things the window makes for itself: placeholder sounds, the UI font's layout, built-in
// pictures, the unit shapes, and the on-screen touch controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/desktop/clips.h"
#include "engine/desktop/font.h"
#include "engine/desktop/shapes.h"
#include "engine/desktop/textures.h"
#include "engine/desktop/touch_overlay.h"

namespace dm::desktop {
namespace {

// Checks what the desktop layer makes or lays out in memory, without opening a window: sounds,
// text, shapes, pictures and the touch controls. The makers are called twice and compared, so
// anything random in them must come out the same on each call. The touch tests play the window's
// part: they size the overlay, report fingers to it, and have it write the result into a
// DeviceState. The font test is skipped when the file named here cannot be loaded.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(PlaceholderClips, EveryNameSoundsTheSameEachTimeAndOthersAreRefused) {
  for (std::string_view name : placeholderClipNames()) {
    PcmClip a, b;
    ASSERT_TRUE(synthesiseClip(name, a)) << name;
    synthesiseClip(name, b);
    EXPECT_EQ(a.samples, b.samples) << name << " differs between runs";
    EXPECT_GT(a.seconds(), 0.01f) << name;
    EXPECT_LT(a.seconds(), 3.0f) << name;
    // Samples swing to both sides of zero, so the loudest is found by magnitude; a plain maximum
    // would miss a deep negative peak.
    const auto loudest = std::max_element(a.samples.begin(), a.samples.end(),
                                          [](auto x, auto y) { return std::abs(x) < std::abs(y); });
    EXPECT_GT(std::abs(*loudest), 8000) << name << " is nearly silent";
  }
  PcmClip c;
  EXPECT_FALSE(synthesiseClip("borrowed_song", c));
}

TEST(Font, TextsWrapInsideTheirBoxAndAlign) {
  Font font;
  std::string error;
  if (!font.load(kFont, error)) GTEST_SKIP() << error;
  std::vector<GlyphQuad> quads;
  // Left, top, width and height: the box spans x 100 to 220 and y 50 to 250, so its middle height
  // is 150.
  const glm::vec4 box{100.0f, 50.0f, 120.0f, 200.0f};
  font.layout("KILL 25 ZOMBIES BEFORE THE TIME RUNS OUT", box, 20.0f, TextAlign::Left, quads);
  ASSERT_FALSE(quads.empty());
  // Seeds beyond any real coordinate, so the first glyph sets both.
  float top = 1e9f, bottom = -1e9f;
  for (const GlyphQuad& q : quads) {
    EXPECT_GE(q.p0.x, box.x - 2.0f);
    EXPECT_LE(q.p1.x, box.x + box.z + 2.0f) << "a glyph crossed the right edge";
    top = std::min(top, q.p0.y);
    bottom = std::max(bottom, q.p1.y);
  }
  EXPECT_GT(bottom - top, 3 * 20.0f) << "the words should wrap onto several lines";
  // Centred in the box's height.
  EXPECT_NEAR((top + bottom) * 0.5f, box.y + box.w * 0.5f, 12.0f);

  // Emptied first so that the count of two below is that of \"99\" alone.
  quads.clear();
  font.layout("99", box, 30.0f, TextAlign::Right, quads);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(quads.back().p1.x, box.x + box.z, 6.0f);
  EXPECT_GT(font.lineWidth("WWW", 30.0f), font.lineWidth("iii", 30.0f));
}

TEST(Font, BadUtf8BecomesAQuestionMarkAndLatin1Decodes) {
  std::vector<std::uint32_t> cps;
  // Byte by byte: 61 is 'a', c3 a9 combine to e9, ff can start no character, 'b' stands for
  // itself, and e2 opens a three-byte character that the text's end cuts off. The literal is split
  // after ff because a hex escape takes every hex digit that follows, the 'b' included.
  decodeUtf8("a\xc3\xa9\xff" "b\xe2", cps);
  EXPECT_EQ(cps, (std::vector<std::uint32_t>{'a', 0xe9, '?', 'b', '?'}));
}

TEST(Shapes, CapsuleHalvesAreFlaggedAndShapesScaleBySize) {
  const ShapeMesh capsule = makeCapsule(8, 12);
  int top = 0, bottom = 0;
  for (const ShapeVertex& v : capsule.vertices) {
    // The flag, not the height, tells the halves apart, since a vertex on the middle line could
    // belong to either. The small slack allows for rounding there.
    if (v.capSide > 0) {
      ++top;
      EXPECT_GE(v.position.y, -1e-5f);
    } else {
      ++bottom;
      EXPECT_LE(v.position.y, 1e-5f);
    }
  }
  EXPECT_EQ(top, bottom);
  for (std::uint32_t i : capsule.indices) ASSERT_LT(i, capsule.vertices.size());

  // Half the height less the radius is 0.2 - 0.25, below zero. The shift has to stop at 0, or the
  // two halves would move into each other.
  const ShapeScale s = shapeScale(ShapeKind::Capsule, {0.5f, 0.4f, 0.5f});
  EXPECT_FLOAT_EQ(s.capsuleShift, 0.0f) << "a capsule shorter than wide is a sphere";
  // A sphere takes its scale from x alone; the nines are ignored.
  EXPECT_EQ(shapeScale(ShapeKind::Sphere, {2.0f, 9.0f, 9.0f}).scale, glm::vec3(2.0f));

  Mesh m;
  // The edges (1,0,0) and (0,0,-1) have the cross product (0,1,0), so the normal made for this
  // face must point straight up.
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
  m.indices = {0, 1, 2, 7};  // a stray index past the end is dropped
  const ShapeMesh made = fromMesh(m);
  ASSERT_EQ(made.indices.size(), 3u);
  EXPECT_NEAR(made.vertices[0].normal.y, 1.0f, 1e-5f) << "normals made from the face";
}

TEST(BuiltinPictures, AreMadeTheSameEachTime) {
  for (const char* name : {"white", "checker", "asphalt", "brick", "circle", "blood", "blood_overlay", "go", "star"}) {
    Picture a, b;
    ASSERT_TRUE(builtinPicture(name, a)) << name;
    builtinPicture(name, b);
    EXPECT_EQ(a.rgba, b.rgba) << name;
    // Four bytes a pixel, with no padding at the end of a row.
    EXPECT_EQ(a.rgba.size(), static_cast<std::size_t>(a.width * a.height * 4)) << name;
  }
  Picture p;
  EXPECT_FALSE(builtinPicture("nope", p));
}

// Alpha of a built-in picture at a point given in 0..1 of its size.
int alphaAt(const char* name, float u, float v) {
  Picture p;
  if (!builtinPicture(name, p)) return -1;
  // The clamp serves u = 1: in a picture 64 wide it would give column 64, one past the last.
  const int x = std::min(static_cast<int>(u * p.width), p.width - 1);
  const int y = std::min(static_cast<int>(v * p.height), p.height - 1);
  // Rows are stored one after another, four bytes to a pixel, with alpha as the fourth.
  return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3];
}

TEST(BuiltinPictures, TheGameplayPicturesAreClearWhereTheyMustLetTheGameShow) {
  struct Case {
    const char* name;
    float u, v;
    bool opaque;  // alpha above 200, else below 10
  };
  // Points are fractions of the picture with v counted downwards, so 0.1 is near the top. They sit
  // well inside clear or solid areas, since a value between 10 and 200 on a soft edge fails either
  // way.
  const Case cases[] = {
      {"blood_overlay", 0.5f, 0.5f, false},   // the screen's middle stays visible
      {"blood_overlay", 0.3f, 0.6f, false},
      {"blood_overlay", 0.01f, 0.5f, true},   // the edges are stained
      {"blood_overlay", 0.5f, 0.99f, true},
      {"go", 0.4f, 0.5f, true},
      {"go", 0.99f, 0.02f, false},            // outside the arrow's point
      {"star", 0.5f, 0.5f, true},
      {"star", 0.5f, 0.1f, true},             // the top point
      {"star", 0.02f, 0.02f, false},
      {"star", 0.5f, 0.9f, false},            // between the two lower points
  };
  for (const Case& c : cases) {
    const int a = alphaAt(c.name, c.u, c.v);
    if (c.opaque) EXPECT_GT(a, 200) << c.name << " at " << c.u << "," << c.v;
    else EXPECT_LT(a, 10) << c.name << " at " << c.u << "," << c.v;
  }
}

TEST(TouchOverlay, EveryTouchSizeKeepsTheButtonsOnScreenApartAndUnderThePauseButton) {
  struct Case {
    int w, h;
    float size;
  };
  // The larger sizes on the shorter screens are the tight cases, where big buttons compete for
  // little height.
  for (const Case c : {Case{2400, 1080, 0.5f}, Case{2400, 1080, 1.0f}, Case{2400, 1080, 1.5f}, Case{2400, 1080, 2.0f},
                       Case{1280, 720, 2.0f}, Case{1600, 720, 1.3f}}) {
    TouchOverlay o;
    o.setLook(c.size, 0.6f);
    o.resize(c.w, c.h);
    const float r = o.buttonRadius();
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at size " + std::to_string(c.size));
    // Never smaller than the standard thumb size when the player asked for more.
    if (c.size >= 1.0f) {
      // On a screen 1080 high this is 73.4 pixels less half a pixel for rounding. It is asked only
      // from size 1 up, because a smaller choice is meant to shrink the buttons.
      EXPECT_GE(r, 0.068f * static_cast<float>(c.h) - 0.5f);
    }
    for (int i = 0; i < static_cast<int>(kTouchButtons.size()); ++i) {
      const glm::vec2 p = o.buttonCentre(i);
      EXPECT_GE(p.x - r, 0.0f);
      EXPECT_LE(p.x + r, static_cast<float>(c.w));
      EXPECT_LE(p.y + r, static_cast<float>(c.h));
      // The top 18 percent belongs to the HUD: on a screen 1080 high no button may reach above
      // about 194.
      EXPECT_GE(p.y - r, 0.18f * static_cast<float>(c.h) - 0.5f) << "button " << i << " runs into the HUD's top row";
      // Two circles of equal radius stay apart when their centres are more than two radii from
      // each other. Taking only j below i tests each pair once.
      for (int j = 0; j < i; ++j) EXPECT_GT(glm::length(p - o.buttonCentre(j)), 2.0f * r) << i << " overlaps " << j;
    }
  }
}

TEST(TouchOverlay, ButtonsStickAndLookFollowTheirFingers) {
  TouchOverlay o;
  o.resize(1280, 720);
  DeviceState d;
  // Three fingers are down together, told apart by their numbers; each keeps the role it was given
  // where it landed.
  const glm::vec2 fire = o.buttonCentre(0);
  EXPECT_EQ(o.fingerDown(1, fire, false), TouchOverlay::Took::Button);
  EXPECT_EQ(o.fingerDown(2, {200.0f, 500.0f}, false), TouchOverlay::Took::Stick);
  o.fingerMove(2, {200.0f, 300.0f});  // pushed far up: full forward
  EXPECT_EQ(o.fingerDown(3, {700.0f, 300.0f}, false), TouchOverlay::Took::Look);
  // Look reports movement, not place: from (700, 300) to (740, 290) is 40 right and 10 up, and up
  // stays negative here.
  o.fingerMove(3, {740.0f, 290.0f});
  o.write(d);
  EXPECT_EQ(d.touch[kTouchFirstButton + 0], 1.0f);
  EXPECT_FLOAT_EQ(d.touch[kTouchStickY], 1.0f);
  EXPECT_FLOAT_EQ(d.touch[kTouchStickX], 0.0f);
  EXPECT_FLOAT_EQ(d.touch[kTouchLookX], 40.0f);
  EXPECT_FLOAT_EQ(d.touch[kTouchLookY], -10.0f);
  // A second write with no movement between. Button and stick report a lasting state, but look
  // must fall to zero or the view would go on turning.
  o.write(d);
  EXPECT_FLOAT_EQ(d.touch[kTouchLookX], 0.0f) << "look motion is used once";

  // The result says whether the touch was a tap, which the fingers of the button and the stick
  // never were.
  EXPECT_FALSE(o.fingerUp(1, fire, 1.0));
  EXPECT_FALSE(o.fingerUp(2, {200.0f, 300.0f}, 1.0));
  o.write(d);
  EXPECT_EQ(d.touch[kTouchFirstButton + 0], 0.0f);
  EXPECT_FLOAT_EQ(d.touch[kTouchStickY], 0.0f) << "the stick recentres when let go";

  // A quick touch that barely moves on the look area is a tap.
  o.fingerDown(4, {900.0f, 200.0f}, false);
  // The landing time is given separately, so the test sets the clock itself: lifting after 0.1
  // seconds is a tap, after a full second it is not.
  o.fingerDownTime(4, 2.0);
  EXPECT_TRUE(o.fingerUp(4, {900.0f, 200.0f}, 2.1));
  o.fingerDown(5, {900.0f, 200.0f}, false);
  o.fingerDownTime(5, 3.0);
  EXPECT_FALSE(o.fingerUp(5, {900.0f, 200.0f}, 4.0)) << "held too long to be a tap";
}

TEST(TouchOverlay, ButtonsFitOnScreenForPhoneShapes) {
  // A wide phone, a squarer screen and an upright one, where the width is the scarce side.
  for (glm::ivec2 size : {glm::ivec2{2400, 1080}, glm::ivec2{1024, 768}, glm::ivec2{720, 1280}}) {
    TouchOverlay o;
    o.resize(size.x, size.y);
    for (std::size_t i = 0; i < kTouchButtons.size(); ++i) {
      const glm::vec2 c = o.buttonCentre(static_cast<int>(i));
      EXPECT_GE(c.x - o.buttonRadius(), 0.0f);
      EXPECT_LE(c.x + o.buttonRadius(), static_cast<float>(size.x));
      EXPECT_GE(c.y - o.buttonRadius(), 0.0f) << size.x << "x" << size.y;
      EXPECT_LE(c.y + o.buttonRadius(), static_cast<float>(size.y));
      // Hit testing has to lead from a button's centre back to the same button; it would fail if
      // another one lay over that point.
      EXPECT_EQ(o.buttonAt(c), static_cast<int>(i));
    }
  }
}

}  // namespace
}  // namespace dm::desktop
