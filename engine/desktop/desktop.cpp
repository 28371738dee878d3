#include "engine/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>

#include "engine/console/console.h"
#include "engine/core/world.h"
#include "engine/desktop/audio_backend.h"
#include "engine/desktop/dev_console.h"
#include "engine/desktop/gl_api.h"
#include "engine/desktop/input_map.h"
#include "engine/desktop/open_url.h"
#include "engine/desktop/scene_renderer.h"
#include "engine/desktop/screenshot.h"
#include "engine/desktop/settings.h"
#include "engine/desktop/textures.h"
#include "engine/desktop/touch_overlay.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/media/camera.h"
#include "engine/media/ui_layout.h"
#include "engine/physics/physics_world.h"

namespace dm::desktop {

namespace {

constexpr float kStickDeadZone = 0.2f;  // thumbsticks rest a little off centre

// Taken while the program starts up, so the first drawn frame can say how long the start took.
const auto kProgramStart = std::chrono::steady_clock::now();

float padAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
  const float mag = std::abs(v);
  if (mag < kStickDeadZone) return 0.0f;
  // Rescale past the dead zone so the stick still reaches full speed smoothly.
  return std::copysign(std::min((mag - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f), v);
}

// The window, its GL context and everything drawn in it; torn down in reverse order.
class Window {
 public:
  Window(World& world, Console& console, const WindowOptions& options)
      : world_(world), options_(options), feeder_(), devConsole_(console) {}
  ~Window();
  int run();

 private:
  bool open(std::string& error);
  bool makeContext(GraphicsApi api, Uint32 flags, std::string& why);
  void checkGlErrors(int frame);
  void pollEvents();
  void handleEvent(const SDL_Event& e);
  void pointerDown(glm::vec2 p, bool touch, std::int64_t finger);
  void pointerUp(glm::vec2 p, bool touch, std::int64_t finger);
  void pointerMove(glm::vec2 p);
  void tapWorld(glm::vec2 p);
  void setCaptured(bool captured);
  void readPads();
  bool overlayShown() const;
  bool touchPlay() const;
  void drawFrame(int frame);
  void saveScreenshot(const std::filesystem::path& file);
  // The player's options: the input table rebuilt from the bindings, the keys published for
  // the options screen, and a change from the game applied and saved.
  void rebuildInputMap();
  void publishKeys();
  void applyOptions();
  glm::vec2 toPixels(int x, int y) const;
  const Camera* mainCamera() const;

  World& world_;
  WindowOptions options_;
  Settings settings_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<AudioBackend> audio_;
  InputMap map_ = InputMap::defaults();
  ControlFeeder feeder_;
  DeviceState devices_;
  TouchOverlay overlay_;
  // Where the UI was drawn last frame: presses land on what the player saw.
  UiLayout layout_;
  DevConsole devConsole_;
  std::vector<SDL_GameController*> pads_;
  // Keys and buttons that went down and up between two frames: let go a frame later, so the
  // game still sees the press.
  std::vector<int> downThisFrame_, releaseNextFrame_;
  std::vector<int> mouseDownThisFrame_, mouseReleaseNextFrame_;
  std::vector<Camera*> cameras_;
  std::vector<std::uint8_t> pixels_;

  GraphicsApi api_ = GraphicsApi::Gl33;
  int width_ = 1, height_ = 1;
  bool quit_ = false;
  bool glErrorSeen_ = false;
  bool captured_ = false;
  bool focused_ = true;
  bool touchSeen_ = false;
  bool screenshotKey_ = false;
  bool settingsDirty_ = false;
  bool settingsUnreadable_ = false;  // a broken file is the player's to fix: never saved over
  std::uint64_t appliedRevision_ = 0;  // the player's options last applied
  bool firstFrameLogged_ = false;
  UiTarget pressedHit_;  // the button or slider a pointer went down on
  bool pressing_ = false;
  std::int64_t pressingFinger_ = -1;
};

Window::~Window() {
  if (settingsDirty_ && !settingsUnreadable_) saveSettings(options_.dataDir, settings_, world_.log());
  audio_.reset();
  ui_.reset();
  scene_.reset();
  textures_.reset();
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Window::open(std::string& error) {
  settings_ = loadSettings(options_.dataDir, world_.log(), &settingsUnreadable_);
  if (options_.width > 0) settings_.width = options_.width;
  if (options_.height > 0) settings_.height = options_.height;
  rebuildInputMap();
  world_.settings().load(playerOptions(settings_));
  appliedRevision_ = world_.settings().revision();
  publishKeys();
  overlay_.setLook(settings_.touchSize, settings_.touchOpacity);

  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches, not as a fake mouse
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL could not start its video: ") + SDL_GetError();
    return false;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const bool screenshotRun = !options_.screenshotFile.empty();
  if (settings_.fullscreen && !screenshotRun) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A phone may lack desktop GL and an old desktop driver may lack ES: the other kind is
  // tried before giving up, and the log says which one draws.
  const GraphicsApi wanted = options_.graphics.value_or(settings_.graphics);
  std::string why;
  api_ = wanted;
  if (!makeContext(wanted, flags, why)) {
    std::string otherWhy;
    api_ = otherGraphics(wanted);
    if (!makeContext(api_, flags, otherWhy)) {
      error = "no " + std::string(graphicsTitle(wanted)) + " context (" + why + ") and no " +
              std::string(graphicsTitle(api_)) + " context either (" + otherWhy + "); update the graphics driver";
      return false;
    }
    world_.log().warning("window: " + std::string(graphicsTitle(wanted)) + " is not available here (" + why +
                         "); drawing with " + std::string(graphicsTitle(api_)) + " instead");
  }
  // Screenshot runs go as fast as they can: waiting for the display would only slow tests.
  const bool vsync = settings_.vsync && !screenshotRun;
  if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync)
    world_.log().warning(std::string("vertical sync is not available here: ") + SDL_GetError());

  std::vector<std::filesystem::path> folders = options_.pictureFolders;
  if (!options_.dataDir.empty()) folders.push_back(options_.dataDir / "pictures");
  textures_ = std::make_unique<TextureCache>(world_.log(), folders);
  scene_ = std::make_unique<SceneRenderer>(world_.log(), *textures_);
  ui_ = std::make_unique<UiRenderer>(world_.log(), *textures_);
  if (!scene_->init(error) || !ui_->init(options_.fontFile.string(), error)) {
    error = "the renderer could not start: " + error;
    return false;
  }
  ui_->setTextScale(settings_.textScale);
  scene_->setRenderScale(renderScaleOf(settings_));
  // The sound device opens once the first frame is up (see run): the player sees the game
  // sooner, and the first frame's sounds wait for it.
  audio_ = std::make_unique<AudioBackend>(world_.log());
  world_.audio().masterVolume = settings_.masterVolume;
  world_.device().setOpener([](const std::string& url) { return openInBrowser(url); });
  if (!devConsole_.init(window_, context_, api_)) world_.log().warning("the developer console could not start");
  if (options_.touchControls) touchSeen_ = true;
  world_.settings().setDevice(touchPlay() ? InputDevice::Touch : InputDevice::MouseAndKeys);
  auto glString = [](GLenum name) {
    const auto* text = reinterpret_cast<const char*>(gl::GetString(name));
    return std::string(text ? text : "?");
  };
  world_.log().info("window: drawing with " + std::string(graphicsTitle(api_)) + " (" + glString(GL_VERSION) + ", " +
                    glString(GL_RENDERER) + ")");
  return true;
}

bool Window::makeContext(GraphicsApi api, Uint32 flags, std::string& why) {
  // SDL picks the GL library (GLX or EGL, desktop or ES) as the window is made: a fresh window
  // for each kind.
  requestContext(api);
  window_ = SDL_CreateWindow("Dead Mile", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings_.width,
                             settings_.height, flags);
  if (!window_) {
    why = std::string("the window could not be made: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  const char* missing = nullptr;
  if (!context_) why = SDL_GetError();
  else if (!gl::load(api, &missing)) why = std::string("the driver lacks ") + missing;
  else return true;
  if (context_) SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  return false;
}

void Window::checkGlErrors(int frame) {
  // Said once: a call this kind of context refuses fails the same way every frame.
  if (glErrorSeen_) return;
  const GLenum e = gl::GetError();
  if (e == GL_NO_ERROR) return;
  glErrorSeen_ = true;
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", e);
  world_.log().error("window: the renderer made GL error " + std::string(code) + " by frame " +
                     std::to_string(frame) + " on " + std::string(graphicsTitle(api_)) +
                     "; something drawn uses what this context lacks (please report it)");
}

void Window::rebuildInputMap() {
  map_ = InputMap::defaults();
  std::string why;
  // A key rebound from the options screen stands in place of the control's default keys.
  for (const auto& [input, control] : settings_.bindings) {
    if (!input.starts_with("Key:")) continue;
    for (std::string_view rebindable : kRebindableControls) {
      if (control != rebindable) continue;
      std::vector<std::string> old;
      for (const Binding& b : map_.bindings())
        if (b.source == InputSource::Key && b.control == control) old.push_back(inputName(b));
      for (const std::string& o : old) map_.bind(o, "", why);
    }
  }
  for (const auto& [input, control] : settings_.bindings)
    if (!map_.bind(input, control, why)) world_.log().warning("settings: binding skipped: " + why);
}

void Window::publishKeys() {
  for (std::string_view control : kRebindableControls) {
    std::string key;
    // Keyboard and mouse: what a desktop player reads on the options screen.
    for (const Binding& b : map_.bindings())
      if ((b.source == InputSource::Key || b.source == InputSource::MouseButton) && b.control == control &&
          b.scale > 0.0f) {
        key = inputName(b);
        break;
      }
    world_.settings().setKeyOf(control, key);
  }
}

void Window::applyOptions() {
  if (world_.settings().revision() == appliedRevision_) return;
  appliedRevision_ = world_.settings().revision();
  const bool wasFullscreen = settings_.fullscreen;
  const auto oldBindings = settings_.bindings;
  applyPlayerOptions(world_.settings().get(), settings_);
  world_.audio().masterVolume = settings_.masterVolume;
  if (settings_.fullscreen != wasFullscreen && options_.screenshotFile.empty())
    SDL_SetWindowFullscreen(window_, settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  overlay_.setLook(settings_.touchSize, settings_.touchOpacity);
  overlay_.resize(width_, height_);
  ui_->setTextScale(settings_.textScale);
  scene_->setRenderScale(renderScaleOf(settings_));
  if (settings_.bindings != oldBindings) {
    rebuildInputMap();
    publishKeys();
  }
  if (!settingsUnreadable_) saveSettings(options_.dataDir, settings_, world_.log());
}

const Camera* Window::mainCamera() const {
  const Camera* best = nullptr;
  for (const Camera* c : cameras_)
    if (!best || c->depth < best->depth) best = c;
  return best;
}

glm::vec2 Window::toPixels(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  return {static_cast<float>(x) * static_cast<float>(width_) / static_cast<float>(std::max(ww, 1)),
          static_cast<float>(y) * static_cast<float>(height_) / static_cast<float>(std::max(wh, 1))};
}

bool Window::touchPlay() const {
  if (settings_.touchControls == TouchControls::Never) return false;
  return settings_.touchControls == TouchControls::Always || touchSeen_;
}

bool Window::overlayShown() const {
  const bool wanted = touchPlay();
  // Pauses and endings hold time, or dialogs dim the whole screen behind their panel: then the
  // screen belongs to their buttons. Slow motion keeps the controls.
  return wanted && !world_.time().held() && !devConsole_.open() && !layout_.modalShown();
}

void Window::setCaptured(bool captured) {
  if (captured == captured_) return;
  captured_ = captured;
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
  if (!captured) devices_.mouseButtons.fill(false);
}

void Window::tapWorld(glm::vec2 p) {
  // The tap-to-hit handler reads the point; the struck thing hears the tap itself.
  world_.controls().tapAt({p.x / static_cast<float>(std::max(width_, 1)),
                           p.y / static_cast<float>(std::max(height_, 1))});
  PhysicsWorld* physics = world_.findSubsystem<PhysicsWorld>();
  const Camera* camera = mainCamera();
  if (!physics || !camera) return;
  const float aspect = static_cast<float>(width_) / static_cast<float>(std::max(height_, 1));
  physics->tap(camera->object(), camera->fieldOfView, aspect,
               {p.x / static_cast<float>(width_), p.y / static_cast<float>(height_)});
}

void Window::pointerDown(glm::vec2 p, bool touch, std::int64_t finger) {
  if (touch && overlayShown() && overlay_.fingerDown(finger, p, true) == TouchOverlay::Took::Button) return;
  UiTarget hit;
  if (layout_.pressAt(p, hit)) {
    // A picture in the way swallows the press: no tap on the world, no mouse look.
    if (!hit.button && !hit.slider) return;
    pressedHit_ = hit;
    pressing_ = true;
    pressingFinger_ = finger;
    if (hit.slider) pointerMove(p);
    return;
  }
  if (touch) {
    if (overlayShown()) {
      overlay_.fingerDown(finger, p, false);
      overlay_.fingerDownTime(finger, static_cast<double>(SDL_GetTicks()) / 1000.0);
    } else {
      tapWorld(p);
    }
    return;
  }
  // A click on the game itself: the world hears the tap, and mouse look begins unless paused.
  tapWorld(p);
  if (world_.time().held()) return;
  setCaptured(true);
  // The press that takes the mouse is a press of its button too: after a dialog's button freed
  // the pointer, the first click on the game fires at once rather than only starting the look.
  devices_.mouseButtons[SDL_BUTTON_LEFT] = true;
  mouseDownThisFrame_.push_back(SDL_BUTTON_LEFT);
}

void Window::pointerUp(glm::vec2 p, bool touch, std::int64_t finger) {
  if (pressing_ && finger == pressingFinger_) {
    pressing_ = false;
    // A click lands where it started, as buttons everywhere work: sliding off cancels it.
    if (boxContains(pressedHit_.box, p) && pressedHit_.button) pressedHit_.button->press();
    pressedHit_ = {};
    return;
  }
  if (touch && overlay_.fingerUp(finger, p, static_cast<double>(SDL_GetTicks()) / 1000.0)) tapWorld(p);
}

void Window::pointerMove(glm::vec2 p) {
  if (!pressing_ || !pressedHit_.slider) return;
  dragSlider(*pressedHit_.slider, pressedHit_.box, p);
}

void Window::handleEvent(const SDL_Event& e) {
  if (devConsole_.handle(e)) {
    if (devConsole_.open()) setCaptured(false);
    return;
  }
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused_ = false;
        world_.focusLost();
        setCaptured(false);
        // Keys let go elsewhere never come back as key-ups: start clean when focus returns.
        devices_.keys.fill(false);
        devices_.mouseButtons.fill(false);
        overlay_.releaseAll();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
        world_.focusGained();
      }
      // A window the player resized opens at that size next time (not a test's forced size).
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !settings_.fullscreen && options_.width == 0 &&
          options_.screenshotFile.empty()) {
        settings_.width = e.window.data1;
        settings_.height = e.window.data2;
        settingsDirty_ = true;
      }
      break;
    case SDL_KEYDOWN:
      if (devConsole_.open() || e.key.repeat) break;
      if (const std::string control = world_.settings().listening(); !control.empty()) {
        // The options screen waits for a key: this one is it (Escape gives up).
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) world_.settings().listenFor({});
        else world_.settings().rebind(control, "Key:" + std::string(SDL_GetScancodeName(e.key.keysym.scancode)));
        break;
      }
      if (e.key.keysym.scancode < DeviceState::kKeys) {
        devices_.keys[e.key.keysym.scancode] = true;
        downThisFrame_.push_back(e.key.keysym.scancode);
      }
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) setCaptured(false);
      if (e.key.keysym.scancode == SDL_SCANCODE_F12) screenshotKey_ = true;
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        PlayerOptions next = world_.settings().get();
        next.fullscreen = !next.fullscreen;
        world_.settings().change(next);  // applied and saved with every other option
      }
      break;
    case SDL_KEYUP:
      if (e.key.keysym.scancode >= DeviceState::kKeys) break;
      if (std::find(downThisFrame_.begin(), downThisFrame_.end(), e.key.keysym.scancode) != downThisFrame_.end())
        releaseNextFrame_.push_back(e.key.keysym.scancode);
      else
        devices_.keys[e.key.keysym.scancode] = false;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (captured_) {
        devices_.mouseX += static_cast<float>(e.motion.xrel);
        devices_.mouseY += static_cast<float>(e.motion.yrel);
      } else {
        pointerMove(toPixels(e.motion.x, e.motion.y));
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      if (captured_) devices_.mouseWheel += static_cast<float>(std::abs(e.wheel.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (captured_) {
        devices_.mouseButtons[e.button.button & 7] = true;
        mouseDownThisFrame_.push_back(e.button.button & 7);
      }
      else if (e.button.button == SDL_BUTTON_LEFT) pointerDown(toPixels(e.button.x, e.button.y), false, -1);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (std::find(mouseDownThisFrame_.begin(), mouseDownThisFrame_.end(), e.button.button & 7) !=
          mouseDownThisFrame_.end())
        mouseReleaseNextFrame_.push_back(e.button.button & 7);
      else
        devices_.mouseButtons[e.button.button & 7] = false;
      if (!captured_ && e.button.button == SDL_BUTTON_LEFT) pointerUp(toPixels(e.button.x, e.button.y), false, -1);
      break;
    case SDL_FINGERDOWN:
      touchSeen_ = true;
      // Played by touch from now on: the aim options the player has not chosen follow.
      world_.settings().setDevice(touchPlay() ? InputDevice::Touch : InputDevice::MouseAndKeys);
      setCaptured(false);
      pointerDown({e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)}, true,
                  static_cast<std::int64_t>(e.tfinger.fingerId));
      break;
    case SDL_FINGERMOTION: {
      const glm::vec2 p{e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)};
      if (pressing_ && pressingFinger_ == static_cast<std::int64_t>(e.tfinger.fingerId)) pointerMove(p);
      else overlay_.fingerMove(static_cast<std::int64_t>(e.tfinger.fingerId), p);
      break;
    }
    case SDL_FINGERUP:
      pointerUp({e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)}, true,
                static_cast<std::int64_t>(e.tfinger.fingerId));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_.push_back(pad);
        world_.log().info(std::string("game controller connected: ") + SDL_GameControllerName(pad));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(pads_, [&](SDL_GameController* pad) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which) return false;
        SDL_GameControllerClose(pad);
        return true;
      });
      break;
    default: break;
  }
}

void Window::readPads() {
  devices_.padButtons.fill(false);
  devices_.padAxes.fill(0.0f);
  // Several controllers add up: whichever moves or presses counts.
  for (SDL_GameController* pad : pads_) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
      if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) devices_.padButtons[b] = true;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX && a < 8; ++a) {
      const float v = padAxis(pad, static_cast<SDL_GameControllerAxis>(a));
      if (std::abs(v) > std::abs(devices_.padAxes[a])) devices_.padAxes[a] = v;
    }
  }
}

void Window::pollEvents() {
  for (int sc : releaseNextFrame_) devices_.keys[static_cast<std::size_t>(sc)] = false;
  releaseNextFrame_.clear();
  for (int b : mouseReleaseNextFrame_) devices_.mouseButtons[static_cast<std::size_t>(b)] = false;
  mouseReleaseNextFrame_.clear();
  downThisFrame_.clear();
  mouseDownThisFrame_.clear();
  devices_.clearMotion();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  // Paused (a dialog, the pause panel, an ad): give the pointer back for its buttons.
  if (world_.time().held()) setCaptured(false);
  readPads();
  // Fingers on controls that are gone (a dialog came up) let go, or the stick would keep walking.
  if (!overlayShown()) overlay_.releaseAll();
  overlay_.write(devices_);
}

void Window::saveScreenshot(const std::filesystem::path& file) {
  readPixels(width_, height_, pixels_);
  std::string error;
  if (writePng(file, width_, height_, pixels_, error)) world_.log().info("screenshot saved to " + file.string());
  else world_.log().error("screenshot: " + error);
}

void Window::drawFrame(int frame) {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  width_ = std::max(width_, 1);
  height_ = std::max(height_, 1);
  overlay_.resize(width_, height_);
  cameras_.clear();
  world_.findComponents<Camera>(cameras_);
  scene_->draw(world_, width_, height_);
  layout_.build(world_, {static_cast<float>(width_), static_cast<float>(height_)});
  if (InputTrail* trail = world_.controls().trail()) trail->screenLaidOut(width_, height_);
  ui_->begin(layout_);
  if (overlayShown()) overlay_.draw(*ui_);
  if (!focused_) {
    ui_->quad({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, {0, 0, 0, 0.5f});
    ui_->text("PAUSED", {0, 0, static_cast<float>(width_), static_cast<float>(height_)},
              static_cast<float>(height_) * 0.08f, {1, 1, 1, 1}, TextAlign::Center);
  }
  ui_->end();
  checkGlErrors(frame);
  if (devConsole_.draw() && api_ == GraphicsApi::Gles30) {
    // The console's panel library is built for desktop GL and makes a call or two ES refuses
    // (harmlessly): drained here, so they are not taken for the renderer's.
    while (gl::GetError() != GL_NO_ERROR) {
    }
  }
}

int Window::run() {
  std::string error;
  if (!open(error)) {
    std::cerr << "deadmile: " << error << "\n";
    world_.log().error(error);
    return 1;
  }
  const bool screenshotRun = !options_.screenshotFile.empty();
  const float fixedFrame = devConsole_.console().frameTime();
  auto last = std::chrono::steady_clock::now();
  int frames = 0;
  while (!quit_ && !world_.device().quitRequested()) {
    const auto frameStart = std::chrono::steady_clock::now();
    const float realSeconds = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;

    if (options_.beforeFrame) options_.beforeFrame(frames);
    pollEvents();
    // Losing focus pauses the game: no frames run and the sounds hold until it comes back.
    const bool running = focused_;
    audio_->setSuspended(!running);
    if (running) {
      if (devConsole_.open()) feeder_.releaseAll(world_.controls());
      else feeder_.feed(map_, devices_, realSeconds, {settings_.mouseSensitivity, settings_.invertMouse},
                        world_.controls());
      world_.step(screenshotRun ? fixedFrame : realSeconds);
    } else {
      feeder_.releaseAll(world_.controls());
      overlay_.releaseAll();
    }
    applyOptions();
    if (firstFrameLogged_) audio_->update(world_);
    reapFinishedOpeners();
    drawFrame(frames);
    ++frames;
    if (!firstFrameLogged_) {
      firstFrameLogged_ = true;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProgramStart);
      world_.log().info("window: first frame of \"" + world_.sceneName() + "\" drawn " + std::to_string(ms.count()) +
                        " ms after start");
      audio_->open();
      if (audio_->muted()) world_.log().info("window: muted");
      audio_->update(world_);
    }

    if (screenshotKey_) {
      screenshotKey_ = false;
      char stamp[32];
      const std::time_t now = std::time(nullptr);
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
      const auto folder = options_.dataDir.empty() ? std::filesystem::path(".") : options_.dataDir / "screenshots";
      saveScreenshot(folder / ("deadmile-" + std::string(stamp) + "-" + std::to_string(frames) + ".png"));
    }
    if (screenshotRun && frames >= std::max(options_.screenshotFrames, 1)) {
      saveScreenshot(options_.screenshotFile);
      return 0;
    }
    SDL_GL_SwapWindow(window_);

    if (const int cap = effectiveFpsCap(settings_); cap > 0 && !screenshotRun) {
      const auto budget = std::chrono::duration<double>(1.0 / cap);
      const auto spent = std::chrono::steady_clock::now() - frameStart;
      if (spent < budget)
        SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(budget - spent).count()));
    }
  }
  return 0;
}

}  // namespace

bool displayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // Without a driver asked for, look for a display first: asking SDL would try them all.
  if ((!driver || !*driver) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int run(World& world, Console& console, const WindowOptions& options) {
  // The game's console, with the game's own commands, answers into the window's panel.
  Window window(world, console, options);
  return window.run();
}

}  // namespace dm::desktop
