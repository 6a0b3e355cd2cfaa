#include "platform/sdl/sdl_app.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <utility>

#include "platform/sdl/audio.h"
#include "platform/sdl/focus.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/pointer_input.h"
#include "platform/sdl/ui_layout.h"
#include "platform/services/ads.h"
#include "platform/sdl/scene_view.h"
#include "platform/script/script_feed.h"
#include "platform/services/localization.h"
#include "platform/services/log.h"
#include "platform/services/preferences.h"
#include "platform/services/stop_signals.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/page_bridge.h"
#endif

#ifdef __EMSCRIPTEN__
// For the page's measurements of the start-up.
#define VORTIGA_MARK(what) \
  EM_ASM({ if (typeof vortigaPage !== 'undefined') vortigaPage.mark(what); })
#else
// For the start-up benchmark and for a look at where a start spends its time
// (VORTIGA_TRACE_STARTUP=1): when each step of it ended, on the clock every
// process shares.
#define VORTIGA_MARK(what) traceStartup(what)
#endif

namespace vortiga {

namespace {

#ifndef __EMSCRIPTEN__
bool tracingStartup() {
  static const bool on = std::getenv("VORTIGA_TRACE_STARTUP") != nullptr;
  return on;
}
long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
void traceStartup(const char* what) {
  if (tracingStartup()) std::fprintf(stderr, "startup %s clock-ns %lld\n", what, monotonicNs());
}
#endif

constexpr float kFixedFrame = 1.0f / 60.0f;
// A longer frame (a dragged window, a breakpoint) counts as this long, so the
// game does not jump.
constexpr float kLongestFrame = 0.1f;

// --screenshot: a fixed 1/60 s frame for the asked time, then one picture,
// drawn in memory by the software renderer (no window, no video driver).
int runScreenshot(Engine& engine, const SdlOptions& options, std::vector<ScriptCommand> script) {
  VORTIGA_MARK("main");
  OffscreenView view(options.width, options.height, false, options.artCache);
  VORTIGA_MARK("view");
  if (!view.ok()) {
    std::fprintf(stderr, "vortiga: cannot make a picture: %s\n", SDL_GetError());
    return 1;
  }
  view.makeNothingAhead();
  engine.onSceneLoaded = [&view](Scene&) { view.sceneLoaded(); };
  ScriptFeed feed(std::move(script));
  TouchTracker touches;
  engine.start(0);
  VORTIGA_MARK("started");
  const auto frames = static_cast<long long>(std::llround(std::max(0.0, options.after) * 60.0));
  for (long long f = 0; f < frames && !engine.quitRequested() && !stopRequested(); ++f) {
    feed.feed(f, engine, touches);
    if (auto t = feed.tilt()) engine.input().acceleration = *t;
    touches.snapshot(engine.input().touches);
    engine.frame(kFixedFrame);
    view.observe(engine);
  }
  VORTIGA_MARK("played");
  view.draw(engine);
  VORTIGA_MARK("drawn");
  engine.onSceneLoaded = nullptr;
  const bool saved = view.savePng(options.screenshot);
  VORTIGA_MARK("saved");
  return saved ? 0 : 1;
}

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

class Window {
 public:
  Window(Engine& engine, const SdlOptions& options, std::vector<ScriptCommand> script)
      : engine_(engine),
        options_(options),
        feed_(std::move(script)),
        pointer_(engine),
        focus_(engine) {}
  ~Window();
  int run();
  // The loop's two halves: open() and the start, then one frame per call;
  // step() is false once the game ends.
  bool begin();
  bool step();
#ifdef __EMSCRIPTEN__
  // The controls a tap reaches now, for the page's tests: name and hit area
  // in the canvas's pixels from its top-left corner, as JSON.
  std::string controlsJson() const;
#endif

 private:
  bool open();
  void openLater();
  void handle(const SDL_Event& e);
  // The families of events handle() hands on.
  void setFocus(bool has);
  void windowEvent(const SDL_WindowEvent& e);
  void keyDown(const SDL_KeyboardEvent& e);
  void padDevice(const SDL_ControllerDeviceEvent& e);
  void padStick(const SDL_ControllerAxisEvent& e);
  void mouseButton(const SDL_MouseButtonEvent& e);
  void mouseMotion(const SDL_MouseMotionEvent& e);
  void finger(const SDL_TouchFingerEvent& e);
  Vec2 screenPoint(float outX, float outY) const;
  Vec2 mousePoint(int x, int y) const;
  // While an advertisement's card shows it takes every tap; its close control closes it.
  bool tapAdCard(Vec2 p);
  void toggleFullscreen();
  void lostFocus();
  void readTilt(float dt);
  void pace(Uint64 frameStart);
  // Whether Up and Down (keys, d-pad, stick) steer the cloud now: a run goes on.
  // Otherwise they walk the focus over the controls.
  bool steering() const;
  // What Up and Down steer, as the game's control policy says (null: nothing).
  const GameObject* steered() const;
  void walk(Vec2 dir);
  void padButton(const SDL_ControllerButtonEvent& e);
  void updateSilence();
  // Esc, the back key and a gamepad's B: the advertisement card goes first.
  void back();
  void showMuted();

  Engine& engine_;
  SdlOptions options_;
  ScriptFeed feed_;
  PointerInput pointer_;
  PointerIds ids_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<SceneView> view_;
  std::unique_ptr<SdlAudio> audio_;
  SDL_Sensor* accelerometer_ = nullptr;
  ControlFocus focus_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  int lastScene_ = -1;         // the build index of the scene loaded last
  bool muted_ = false;         // M: no sound until M again
  bool hasFocus_ = true;       // the window has the keyboard focus
  int stickDir_[2] = {0, 0};   // the left stick's last step across and down (-1, 0, 1)
  KeyTilt keys_;
  bool keyFinger_ = false;  // Up/Down hold a finger above or below the cloud (swipe control)
  void keySwipe(bool up, bool down);
  int mouse_ = -1;                       // the mouse's pointer while its button is down
  std::map<SDL_FingerID, int> fingers_;  // SDL's fingers to pointers
  bool quit_ = false;
  bool initialised_ = false;
  bool exiting_ = false;  // run() is over: the process ends when the window goes
  double frequency_ = 1;
  Uint64 last_ = 0;
  long long frame_ = 0;
#ifdef __EMSCRIPTEN__
  // The canvas's size in its own pixels (see followCanvas); 0 x 0 if it has none.
  static std::pair<int, int> canvasPixels();
  void followCanvas();
#endif
};

Window::~Window() {
  engine_.onSceneLoaded = nullptr;
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (accelerometer_) SDL_SensorClose(accelerometer_);
  const bool audioLeft = audio_ && exiting_;
  if (audioLeft) audio_->stopForExit();
  audio_.reset();
  view_.reset();
  painter_.reset();
  renderer_.reset();
  window_.reset();
  if (!initialised_) return;
  // At the process's end the audio device is left open (see stopForExit):
  // everything else of SDL's is shut down as usual.
  if (audioLeft)
    SDL_QuitSubSystem(SDL_WasInit(0) & ~SDL_INIT_AUDIO);
  else
    SDL_Quit();
}

bool Window::open() {
  // Touches arrive as finger events; SDL's mouse made from touches is ignored.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Where the software renderer is used (SDL_RENDER_DRIVER=software, or no GPU),
  // it draws into the window's own memory; without this SDL would first load
  // the OpenGL driver (some 80 MB) only to test whether it is a fast one.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "vortiga: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  initialised_ = true;
  VORTIGA_MARK("sdl");
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = options_.width, height = options_.height;
#ifdef __EMSCRIPTEN__
  // The canvas's size from the start: sized again, its drawing buffer would
  // be made anew.
  if (const auto [w, h] = canvasPixels(); w > 0 && h > 0) {
    width = w;
    height = h;
  }
  // SDL draws with OpenGL ES 2 (WebGL) in a page: the window is made for it
  // now, or the renderer would make it again; and with no depth buffer, which
  // drawing in 2D never reads (a screenful of GPU memory less).
  flags |= SDL_WINDOW_OPENGL;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
  window_.reset(SDL_CreateWindow("Vortiga", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, flags));
  if (!window_) {
    std::fprintf(stderr, "vortiga: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), 320, 180);
  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    std::fprintf(stderr, "vortiga: cannot draw in the window: %s\n", SDL_GetError());
    return false;
  }
  VORTIGA_MARK("renderer");
  painter_ = std::make_unique<Painter>(renderer_.get(), gameArtDir(), gameFontFile(),
                                       ArtCache(options_.artCache));
  // A few milliseconds of text a frame: a panel's captions or a new language
  // come in over a few frames rather than in one long one.
  painter_->setTextBudget(0.006);
#ifdef __EMSCRIPTEN__
  // A page has no thread to make large art on: it comes small at first, made
  // whole over the next pictures.
  painter_->setQuickArt(true);
#endif
  view_ = std::make_unique<SceneView>(*painter_);
  VORTIGA_MARK("painter");
  engine_.onSceneLoaded = [this](Scene& scene) {
    painter_->sceneLoaded(scene.buildIndex() == lastScene_);
    lastScene_ = scene.buildIndex();
    view_->sceneLoaded();
    pointer_.sceneLoaded();
    if (audio_) audio_->sceneLoaded();
    focus_.clear();
#ifdef __EMSCRIPTEN__
    // A page cannot close its own tab.
    if (const ControlPolicy& policy = engine_.controlPolicy(); policy.cannotQuit)
      policy.cannotQuit(scene);
#else
    (void)scene;
#endif
  };
  return true;
}

// What the first picture does not wait for: the sound (no sound plays in the
// first frame; opening the device and the mixer costs some milliseconds, and a
// browser's audio context more), the accelerometer and the gamepads. The
// players' state is followed from the next frame, so a sound started in the
// first frame still plays, from where the game's clock says it has got to.
void Window::openLater() {
  audio_ = std::make_unique<SdlAudio>(engine_.services().log);
  updateSilence();
  // A phone's accelerometer, where there is one.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
  }
  // Gamepads: each one found now or plugged in later (SDL_CONTROLLERDEVICEADDED).
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine_.services().log->info(std::string("no gamepads: ") + SDL_GetError());
  VORTIGA_MARK("opened");
}

Vec2 Window::screenPoint(float outX, float outY) const {
  const Vec2 g = painter_->toGame(outX, outY);
  const Screen& s = engine_.screen();
  return {std::clamp(g.x, 0.0f, static_cast<float>(s.width)),
          std::clamp(static_cast<float>(s.height) - g.y, 0.0f, static_cast<float>(s.height))};
}

bool Window::tapAdCard(Vec2 p) {
  Ads* ads = engine_.services().ads;
  if (!ads || !ads->card()) return false;
  if (hitRect(adCardCloseRect(), engine_.screen()).contains(p)) ads->closeCard();
  return true;
}

Vec2 Window::mousePoint(int x, int y) const {
  // Window coordinates to output pixels (they differ on high-density screens).
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  return screenPoint(
      static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(std::max(1, ww)),
      static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(std::max(1, wh)));
}

void Window::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

const GameObject* Window::steered() const {
  const Scene* scene = engine_.scene();
  const ControlPolicy& policy = engine_.controlPolicy();
  return scene && policy.steered ? policy.steered(*scene) : nullptr;
}

bool Window::steering() const {
  return engine_.time().timeScale > 0 && steered() != nullptr;
}

void Window::walk(Vec2 dir) {
  pointer_.hover.reset();  // the ring shows where the keys are, not the mouse
  focus_.move(dir);
}

void Window::padButton(const SDL_ControllerButtonEvent& e) {
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      if (!steering()) walk({0, 1});
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      if (!steering()) walk({0, -1});
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      walk({-1, 0});
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      walk({1, 0});
      break;
    case SDL_CONTROLLER_BUTTON_A:
      focus_.press();
      break;
    case SDL_CONTROLLER_BUTTON_B:
      back();
      break;
    case SDL_CONTROLLER_BUTTON_START:
      pressPause(engine_);
      break;
    default:
      break;
  }
}

void Window::back() {
  // Back closes the advertisement card first, as its close control does.
  if (Ads* ads = engine_.services().ads; ads && ads->card())
    ads->closeCard();
  else
    pressBack(engine_);
}

void Window::updateSilence() {
  if (audio_) audio_->setSilenced(muted_ || !hasFocus_);
}

// While muted, a small note says so and how to undo it: in the middle of the
// top edge, between the play field's level and score (and above the menu's
// title and panels), where it covers nothing.
void Window::showMuted() {
  if (!muted_) return;
  Engine::OverlayLabel l;
  const Screen& s = engine_.screen();
  l.x = static_cast<float>(s.width) * 0.38f;
  l.y = static_cast<float>(s.height) * 0.008f;
  l.w = static_cast<float>(s.width) * 0.24f;
  l.h = static_cast<float>(s.height) * 0.035f;
  l.fontSize = static_cast<float>(s.height) * 0.03f;
  l.align = TextAlign::Center;
  const Localization* loc = engine_.services().localization;
  l.text = loc ? loc->text("Muted") : "Muted";
  engine_.drawLabel(std::move(l));
}

void Window::lostFocus() {
  pauseOnFocusLoss(engine_);
  // The player may be gone for good (the phone put away, the power with it):
  // what was saved is made to survive a power cut now.
  if (Preferences* prefs = engine_.services().prefs) prefs->save();
  pointer_.cancelAll();
  ids_.clear();
  fingers_.clear();
  mouse_ = -1;
}

// One event, handed to what its family does.
void Window::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      setFocus(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setFocus(true);
      break;
    case SDL_WINDOWEVENT:
      windowEvent(e.window);
      break;
    case SDL_KEYDOWN:
      keyDown(e.key);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      padDevice(e.cdevice);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      padButton(e.cbutton);
      break;
    case SDL_CONTROLLERAXISMOTION:
      padStick(e.caxis);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouseButton(e.button);
      break;
    case SDL_MOUSEMOTION:
      mouseMotion(e.motion);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The textures are gone with the device: make them again.
      painter_->forget();
      break;
    default:
      break;
  }
}

// The window or the app lost or regained the focus: a lost one pauses the run
// and lets go of every pointer; the sound is silent while it is away.
void Window::setFocus(bool has) {
  if (!has) lostFocus();
  hasFocus_ = has;
  updateSilence();
}

void Window::windowEvent(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) setFocus(false);
  if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocus(true);
  if (e.event == SDL_WINDOWEVENT_LEAVE) pointer_.hover.reset();
}

void Window::keyDown(const SDL_KeyboardEvent& e) {
  const SDL_Keycode k = e.keysym.sym;
  const bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
  if (k == SDLK_F11 || (enter && (e.keysym.mod & KMOD_ALT))) {
    if (!e.repeat) toggleFullscreen();
  } else if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK) && !e.repeat) {
    back();
  } else if (k == SDLK_m && !e.repeat) {
    muted_ = !muted_;
    updateSilence();
  } else if ((enter || k == SDLK_SPACE) && !e.repeat) {
    focus_.press();
  } else if (k == SDLK_LEFT) {
    walk({-1, 0});
  } else if (k == SDLK_RIGHT) {
    walk({1, 0});
  } else if ((k == SDLK_UP || k == SDLK_DOWN) && !steering()) {
    walk({0, k == SDLK_UP ? 1.0f : -1.0f});
  }
}

void Window::padDevice(const SDL_ControllerDeviceEvent& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_IsGameController(e.which))
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
  } else if (auto it = pads_.find(e.which); it != pads_.end()) {
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
  }
}

// The left stick walks the focus as the d-pad does (up and down only when not
// steering): one step each time it is pushed past half way.
void Window::padStick(const SDL_ControllerAxisEvent& e) {
  if (e.axis != SDL_CONTROLLER_AXIS_LEFTX && e.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  const bool across = e.axis == SDL_CONTROLLER_AXIS_LEFTX;
  const int v = e.value;
  const int dir = v < -16000 ? -1 : v > 16000 ? 1 : 0;
  int& last = stickDir_[across ? 0 : 1];
  if (dir != 0 && dir != last) {
    if (across)
      walk({static_cast<float>(dir), 0});
    else if (!steering())
      walk({0, static_cast<float>(-dir)});  // the stick's y grows downwards
  }
  last = dir;
}

// The mouse's left button is a pointer while it is down; SDL's mouse made from
// touches is not (the fingers come as themselves).
void Window::mouseButton(const SDL_MouseButtonEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    if (mouse_ >= 0 || tapAdCard(mousePoint(e.x, e.y))) return;
    mouse_ = ids_.take();
    SDL_CaptureMouse(SDL_TRUE);  // a drag that leaves the window still reports
    pointer_.down(mouse_, mousePoint(e.x, e.y));
  } else if (mouse_ >= 0) {
    SDL_CaptureMouse(SDL_FALSE);
    pointer_.up(mouse_, mousePoint(e.x, e.y));
    ids_.give(mouse_);
    mouse_ = -1;
  }
}

void Window::mouseMotion(const SDL_MouseMotionEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  pointer_.hover = mousePoint(e.x, e.y);
  if (mouse_ >= 0) pointer_.move(mouse_, *pointer_.hover);
}

void Window::finger(const SDL_TouchFingerEvent& e) {
  // Finger points are fractions of the window; y grows downwards.
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  const Vec2 p = screenPoint(e.x * static_cast<float>(ow), e.y * static_cast<float>(oh));
  auto it = fingers_.find(e.fingerId);
  if (e.type == SDL_FINGERDOWN) {
    if (it != fingers_.end() || tapAdCard(p)) return;
    const int id = ids_.take();
    fingers_.emplace(e.fingerId, id);
    pointer_.down(id, p);
  } else if (it != fingers_.end()) {
    if (e.type == SDL_FINGERMOTION) {
      pointer_.move(it->second, p);
    } else {
      pointer_.up(it->second, p);
      ids_.give(it->second);
      fingers_.erase(it);
    }
  }
}

// With the swipe control the keys steer as a finger would: while Up or Down is
// held, a finger rests a little above or below the player's cloud, and the
// cloud follows it. (Tilt control reads the keys as the accelerometer below.)
void Window::keySwipe(bool up, bool down) {
  constexpr int kFinger = 99;     // no real finger or mouse uses this id
  constexpr float kReach = 1.5f;  // world units ahead of the cloud
  Scene* scene = engine_.scene();
  const GameObject* cloud = up != down ? steered() : nullptr;
  TouchTracker& fingers = pointer_.tracker();
  if (!cloud) {
    if (keyFinger_) fingers.end(kFinger);
    keyFinger_ = false;
    return;
  }
  Vec3 at = cloud->transform().position();
  at.y += up ? kReach : -kReach;
  const Vec2 p = scene->camera().worldToScreen(at, scene->screen());
  if (keyFinger_) {
    fingers.move(kFinger, p);
  } else {
    fingers.begin(kFinger, p);
    keyFinger_ = true;
  }
}

void Window::readTilt(float dt) {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  bool up = k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W];
  bool down = k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S];
  // A gamepad's d-pad or left stick steers as the keys do.
  for (auto& [id, pad] : pads_) {
    const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    up = up || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -16000;
    down = down || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > 16000;
  }
  if (!steering()) up = down = false;
  keySwipe(up, down);
  const float keyTilt = keys_.update(up, down, dt);
  Vec3 a{keyTilt, 0, 0};
  if (accelerometer_) {
    float v[3] = {0, 0, 0};
    if (SDL_SensorGetData(accelerometer_, v, 3) == 0) {
      const int display = window_ ? SDL_GetWindowDisplayIndex(window_.get()) : 0;
      a = tiltFromSensor(v, SDL_GetDisplayOrientation(display < 0 ? 0 : display) ==
                                SDL_ORIENTATION_LANDSCAPE_FLIPPED);
      a.x += keyTilt;
    }
  }
#ifdef __EMSCRIPTEN__
  if (float v[3]; web::tilt(v)) {
    a = tiltFromSensor(v, false);
    a.x += keyTilt;
  }
#endif
  if (auto t = feed_.tilt()) a = *t;  // a script's tilt wins: it is what the run was written for
  engine_.input().acceleration = a;
}

void Window::pace(Uint64 frameStart) {
  const int fps = engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : 60;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double wanted = 1.0 / fps;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
  // Vsync usually paces already; this holds the rate where it does not (or is faster).
  if (spent < wanted - 0.001) SDL_Delay(static_cast<Uint32>((wanted - spent) * 1000.0));
}

bool Window::begin() {
  VORTIGA_MARK("main");
  if (!open()) return false;
#ifdef __EMSCRIPTEN__
  followCanvas();
#endif
  VORTIGA_MARK("window");
  engine_.start(0);
  VORTIGA_MARK("started");
  frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = SDL_GetPerformanceCounter();
  return true;
}

bool Window::step() {
  if (quit_ || engine_.quitRequested() || stopRequested()) return false;
#ifdef __EMSCRIPTEN__
  // The page's test tells the game's own long frames from the browser's.
  struct LongStep {
    const Painter* painter;
    long long frame;
    std::size_t art = painter ? painter->artRasters() : 0;
    std::size_t text = painter ? painter->textRenders() : 0;
    double start = emscripten_get_now();
    double framed = 0, drawn = 0;  // when the engine's frame and the drawing were done
    ~LongStep() {
      const double ms = emscripten_get_now() - start;
      if (ms > 30 && painter)
        EM_ASM({ if (typeof vortigaPage !== 'undefined') vortigaPage.longSteps.push([$0, $1, $2, $3, $4, $5]); },
               static_cast<double>(frame), ms, static_cast<double>(painter->artRasters() - art),
               static_cast<double>(painter->textRenders() - text), framed > 0 ? framed - start : 0,
               drawn > framed && framed > 0 ? drawn - framed : 0);
    }
  } longStep{painter_.get(), frame_};
#endif
  const bool first = frame_ == 0;
  const Uint64 start = SDL_GetPerformanceCounter();
  const float delta =
      first ? kFixedFrame
            : std::min(kLongestFrame,
                       static_cast<float>(static_cast<double>(start - last_) / frequency_));
  last_ = start;
#ifdef __EMSCRIPTEN__
  // A page that was hidden gets no frames: the pause comes before the first
  // frame back, and the back gesture counts as Esc.
  if (web::takeHidden()) lostFocus();
  for (int n = web::takeBackPresses(); n > 0; --n) back();
  followCanvas();
#endif
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (quit_) return false;
  feed_.feed(frame_, engine_, pointer_.tracker());
  readTilt(delta);
  pointer_.snapshot();
  ids_.settle();
  engine_.frame(delta);
#ifdef __EMSCRIPTEN__
  longStep.framed = emscripten_get_now();
#endif
  if (first) VORTIGA_MARK("frame");
  ++frame_;
  if (engine_.quitRequested()) return false;
  showMuted();
  view_->observe(engine_);
  if (audio_) audio_->update(engine_);
  view_->draw(engine_, &pointer_, focus_.focused());
#ifdef __EMSCRIPTEN__
  longStep.drawn = emscripten_get_now();
#endif
  if (first) VORTIGA_MARK("drawn");
  SDL_RenderPresent(renderer_.get());
  if (first) {
#ifdef __EMSCRIPTEN__
    // For the page's measurements: when the first picture was drawn.
    EM_ASM({
      if (typeof vortigaPage !== 'undefined') vortigaPage.firstFrameAt = performance.now();
    });
#else
    // For the start-up benchmark: when the first picture was shown, on the
    // clock every process shares.
    if (tracingStartup()) std::fprintf(stderr, "first-frame-clock-ns %lld\n", monotonicNs());
#endif
    openLater();
  }
#ifndef __EMSCRIPTEN__
  pace(start);  // the browser paces its own frames
#endif
  return true;
}

#ifdef __EMSCRIPTEN__
// The canvas fills the page (its CSS says so); its pixels are the screen's, up
// to two for each CSS pixel: a third costs a phone's GPU more than it shows.
// The window is as large as the canvas's pixels, so SDL's pointer and finger
// positions, which it scales from CSS pixels, stay right.
std::pair<int, int> Window::canvasPixels() {
  constexpr double kMostPixelsPerCssPixel = 2.0;
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMostPixelsPerCssPixel);
  return {static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio))};
}

void Window::followCanvas() {
  const auto [pw, ph] = canvasPixels();
  if (pw <= 0 || ph <= 0) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (ww != pw || wh != ph) SDL_SetWindowSize(window_.get(), pw, ph);
}
#endif

#ifdef __EMSCRIPTEN__
std::string Window::controlsJson() const {
  const Scene* scene = engine_.scene();
  const Screen& s = engine_.screen();
  // Output pixels from the painter's mapping, turned round.
  const Vec2 origin = painter_->toGame(0, 0), unit = painter_->toGame(1, 1);
  const float perPixel = unit.x - origin.x;
  std::string out = "[";
  auto add = [&](const std::string& name, const ScreenRect& r) {
    const float x = (r.x - origin.x) / perPixel;
    const float y = (static_cast<float>(s.height) - r.y - r.h - origin.y) / perPixel;
    char line[160];
    std::snprintf(line, sizeof line, "{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f,\"name\":", x, y,
                  r.w / perPixel, r.h / perPixel);
    if (out.size() > 1) out += ',';
    out += line;
    out += '"';
    for (char c : name)
      if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;
    out += "\"}";
  };
  if (Ads* ads = engine_.services().ads; ads && ads->card()) {
    add("AdClose", hitRect(adCardCloseRect(), s));
  } else if (scene) {
    for (GameObject* o : uiDrawOrder(*scene)) {
      if (!o->button() && !o->slider()) continue;
      const ScreenRect r = hitRect(*o->uiRect(), s);
      if (controlAt(*scene, s, uiScreenRect(*o->uiRect(), s).centre()) == o) add(o->name(), r);
    }
  }
  return out + "]";
}
#endif

int Window::run() {
  if (!begin()) return 1;
  while (step()) {
  }
  exiting_ = true;
  if (std::getenv("VORTIGA_TRACE_STARTUP")) {
#ifndef __EMSCRIPTEN__
    // For the quit benchmark: when the last frame was over.
    std::fprintf(stderr, "last-frame-clock-ns %lld\n", monotonicNs());
#endif
    // The peak resident memory of this program alone (a parent's wait4 would
    // also count the parent's pages that a spawn shared before the exec).
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmHWM:", 6) == 0)
        std::fprintf(stderr, "peak-rss-kb %lld\n", std::atoll(line + 6));
    if (f) std::fclose(f);
  }
  return 0;
}

#ifdef __EMSCRIPTEN__
std::function<std::string()> pageState;
const Engine* pageEngine = nullptr;
const Window* pageWindow = nullptr;
#endif
}  // namespace

int runSdl(Engine& engine, const SdlOptions& options, std::vector<ScriptCommand> script) {
#ifdef __GLIBC__
  // Pictures are megabytes each and come and go with the scenes. glibc would
  // raise its threshold for memory of its own to the size of the first one
  // freed, and keep the later ones in the heap, resident after they are freed;
  // a fixed threshold gives each one back when it goes.
  // A screenshot is one picture and the exit: what it frees is kept for what
  // it makes next rather than given back (and its pages taken again).
  if (options.screenshot.empty()) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  } else {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  }
#endif
  if (!options.screenshot.empty()) return runScreenshot(engine, options, std::move(script));
  // A window's frames follow the real clock: none waits for the network.
  engine.waitForNetworkTime = false;
#ifdef __EMSCRIPTEN__
  pageState = options.state;
  pageEngine = &engine;
  // The browser calls each frame after main has returned: the window, like
  // what main made, stays for the life of the page.
  static std::unique_ptr<Window> window;
  window = std::make_unique<Window>(engine, options, std::move(script));
  pageWindow = window.get();
  if (!window->begin()) return 1;
  emscripten_set_main_loop_arg(
      [](void* w) {
        if (!static_cast<Window*>(w)->step()) emscripten_cancel_main_loop();
      },
      window.get(), 0, 1);
  return 0;  // not reached: the loop above unwinds main
#else
  Window window(engine, options, std::move(script));
  return window.run();
#endif
}

}  // namespace vortiga

#ifdef __EMSCRIPTEN__
// The page's tests read the game through this: the state dump as JSON text,
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vortiga_state() {
  static std::string text;
  text = vortiga::pageState ? vortiga::pageState() : std::string("{}");
  return text.c_str();
}

// The controls a tap reaches now (see Window::controlsJson), valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vortiga_controls() {
  static std::string text;
  text = vortiga::pageWindow ? vortiga::pageWindow->controlsJson() : std::string("[]");
  return text.c_str();
}

// The code of the language the game shows ("en", "ru", "zh-CN"): the page's
// own notices use the game's texts in it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vortiga_language() {
  static std::string code;
  const vortiga::Localization* l =
      vortiga::pageEngine ? vortiga::pageEngine->services().localization : nullptr;
  code = l ? l->language() : std::string();
  return code.c_str();
}
#endif
