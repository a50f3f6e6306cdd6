#include "window/Frontend.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SettingsStore.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Theme.h"
#include "window/AdOverlay.h"
#include "window/CaptionView.h"
#include "window/EdgeArrows.h"
#include "window/Gl.h"
#include "window/GrenadeAim.h"
#include "window/HitMarkers.h"
#include "window/ScopeOverlay.h"
#include "window/Screenshot.h"
#include "window/TouchControls.h"
#include "window/WindowSettings.h"

namespace cp::window {

namespace {

// A steady clock, so frame times cannot jump or go negative when the system time is changed.
double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Only this thread's, and only while it runs: a wait on the rasteriser's threads costs nothing.
double threadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr glm::vec4 kStudio = theme::kStudio;
constexpr ImU32 packed(glm::vec4 c) {
  const auto byte = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
  return IM_COL32(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}
constexpr ImU32 kMenuTop = packed(theme::kMenuTop);
constexpr ImU32 kMenuBottom = packed(theme::kMenuBottom);

}  // namespace

// Returns null with the reason in `error` if the window or the renderer fails. A size given in the
// options forces a windowed run and also turns off remembering, so the stored size and fullscreen
// choice stay as they were.
std::unique_ptr<Frontend> Frontend::open(Engine& engine, SettingsStore& settings, Log& log,
                                         const FrontendOptions& options, std::string& error) {
  WindowConfig config = WindowSettings::load(settings);
  if (options.size) {
    config.width = options.size->x;
    config.height = options.size->y;
    config.fullscreen = false;
  }
  auto window = GameWindow::open(config, error);
  if (!window) return nullptr;
  std::unique_ptr<Frontend> f(
      new Frontend(engine, settings, log, std::move(window), !options.size.has_value()));
  // Returning here destroys the half-built front-end, and with it the window it already owns.
  if (!f->shapes_->ok()) {
    error = "the 3D renderer cannot start: " + f->shapes_->error();
    return nullptr;
  }
  return f;
}

Frontend::Frontend(Engine& engine, SettingsStore& settings, Log& log,
                   std::unique_ptr<GameWindow> window, bool remember)
    : engine_(engine),
      settings_(settings),
      log_(log),
      window_(std::move(window)),
      remember_(remember),
      canvas_(fonts_, log),
      input_(engine),
      gamepad_(input_) {
  fonts_.load(log_);
  shapes_ = std::make_unique<ShapeRenderer>();
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  qualityPick_ = WindowSettings::openQuality(settings_, renderer ? renderer : "", log_);
  input_.setWindowSize(glm::vec2(window_->size()));
  input_.setSettings(&settings_);
  vsyncWish_ = WindowSettings::vsync(settings_);
  lastPresent_ = now();
  const char* driver = SDL_GetCurrentVideoDriver();
  offscreen_ = driver && std::string_view(driver) == "offscreen";
  engine_.setDrawn(true);
}

Frontend::~Frontend() {
  engine_.setDrawn(false);
  if (captured_ && !offscreen_) SDL_SetRelativeMouseMode(SDL_FALSE);
  shapes_.reset();  // its buffers go while the context is still there
}

void Frontend::setQuestions(const GameQuestions* questions) {
  questions_ = questions;
  input_.setQuestions(questions);
}

std::optional<sdk::ShownAd> Frontend::shownAd() const {
  sdk::AdsNetwork* ads = questions_ ? questions_->ads() : nullptr;
  return ads ? ads->shownAd() : std::nullopt;
}

void Frontend::watchAd() {
  const std::optional<sdk::ShownAd> ad = shownAd();
  // The game lets go of what it held when the ad took the screen.
  if (ad && !adWasUp_ && !watchOnly_) input_.letGo();
  adWasUp_ = ad.has_value();
  // Watched to the end: the viewer has earned the reward, as a phone's video player reports it.
  // A replay has it from the recording instead.
  if (ad && ad->videoEnded() && !ad->rewardEarned && !watchOnly_) {
    questions_->ads()->completeRewardedVideo();
  }
}

bool Frontend::adEvent(const SDL_Event& e, const sdk::ShownAd& ad) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      // The window's own keys still work over an ad.
      if (key == SDLK_F1 || key == SDLK_F11 || key == SDLK_F12 ||
          (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
        return false;
      }
      if (key == SDLK_ESCAPE && !e.key.repeat && ad.closable() && !watchOnly_) {
        questions_->ads()->closeShownAd();
      }
      return true;
    }
    default:
      return false;
  }
  // A click, or a tap (SDL gives a finger's place as a fraction of the window), on the close.
  const glm::vec2 window(window_->size());
  std::optional<glm::vec2> at;
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
    at = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    pointer_ = *at;
  } else if (e.type == SDL_FINGERUP) {
    at = glm::vec2(e.tfinger.x, e.tfinger.y) * window;
  }
  if (at && !watchOnly_ && ad.closable() && AdOverlay::layout(window).close.contains(*at)) {
    questions_->ads()->closeShownAd();
  }
  return true;
}

bool Frontend::handleEvents() {
  input_.setWindowSize(glm::vec2(window_->size()));
  fonts_.built();  // ImGui's event handling allocates through the context the atlas is built in
  watchAd();
  ImGuiIO& io = ImGui::GetIO();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (adWasUp_) {
      if (const std::optional<sdk::ShownAd> ad = shownAd(); ad && adEvent(e, *ad)) continue;
    }
    if (e.type == SDL_MOUSEMOTION) {
      pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
    }
    const bool overlayMouse = overlay_.open && io.WantCaptureMouse;
    noteInputKind(e);
    if (!watchOnly_ && gamepad_.event(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          input_.setWindowSize(glm::vec2(window_->size()));
          if (!window_->fullscreen()) {
            window_->rememberWindowedSize();
            if (remember_) WindowSettings::saveSize(settings_, window_->windowedSize());
          }
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (!watchOnly_) input_.focusLost();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          closed_ = true;
        }
        break;
      case SDL_MOUSEMOTION:
        if (!overlayMouse && !watchOnly_) {
          input_.pointerMove(
              {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
              {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (overlayMouse || watchOnly_) break;
        const auto button = e.button.button == SDL_BUTTON_RIGHT ? CanvasInput::MouseButton::Right
                            : e.button.button == SDL_BUTTON_MIDDLE
                                ? CanvasInput::MouseButton::Middle
                                : CanvasInput::MouseButton::Left;
        const glm::vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          input_.pointerDown(button, at);
        } else {
          input_.pointerUp(button, at);
        }
        break;
      }
      case SDL_MOUSEWHEEL:
        if (!overlayMouse && !watchOnly_) input_.wheel(static_cast<float>(e.wheel.y));
        break;
      case SDL_KEYDOWN: {
        if (overlay_.open && io.WantCaptureKeyboard) break;
        const SDL_Keycode key = e.key.keysym.sym;
        const Uint16 mods = e.key.keysym.mod;
        if (key == SDLK_F1 && !e.key.repeat) {
          overlay_.open = !overlay_.open;
        } else if ((key == SDLK_F11 || (key == SDLK_RETURN && (mods & KMOD_ALT))) &&
                   !e.key.repeat) {
          toggleFullscreen();
        } else if (key == SDLK_F12 && !e.key.repeat) {
          screenshotDue_ = true;
        } else if (!watchOnly_) {
          input_.key(SDL_GetKeyName(key), (mods & KMOD_SHIFT) != 0);
        }
        break;
      }
      case SDL_KEYUP:
        if (!watchOnly_) input_.keyUp(SDL_GetKeyName(e.key.keysym.sym));
        break;
      default:
        break;
    }
  }
  const double t = now();
  // A long gap (a load, a breakpoint) is not a long push on the stick.
  const float held = lastEvents_ > 0.0 ? static_cast<float>(std::min(t - lastEvents_, 0.1)) : 0.f;
  lastEvents_ = t;
  if (!watchOnly_) gamepad_.update(held);
  return !closed_;
}

void Frontend::noteInputKind(const SDL_Event& e) {
  // The hints name the keys or the pad's buttons, after whichever was used last; a stick at rest
  // (or drifting inside its dead zone) says nothing.
  using Device = InputQueue::Device;
  InputQueue& input = engine_.input();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
      input.setLastDevice(Device::KeyboardMouse);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      input.setLastDevice(Device::Gamepad);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (std::abs(e.caxis.value) > static_cast<int>(Gamepad::kTriggerPulled * 32767.f)) {
        input.setLastDevice(Device::Gamepad);
      }
      break;
    default:
      break;
  }
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      touchInUse_ = true;
      break;
    // SDL also turns a finger into mouse events; those say nothing of a mouse.
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) touchInUse_ = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID) touchInUse_ = false;
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) touchInUse_ = false;
      break;
    case SDL_KEYDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
      touchInUse_ = false;
      break;
    default:
      break;
  }
}

bool Frontend::seenByAPerson() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !(driver && std::string_view(driver) == "offscreen");
}

bool Frontend::touchControlsShown() const {
  return TouchControls::shown(TouchControls::setting(settings_), touchInUse_);
}

glm::ivec2 Frontend::fullscreenMode() {
  bool unknown = false;
  const glm::ivec2 mode =
      WindowSettings::fullscreenMode(settings_, window_->displayModes(), unknown);
  const glm::ivec2 stored = WindowSettings::storedFullscreenMode(settings_);
  if (unknown && stored != unknownModeSaid_) {
    unknownModeSaid_ = stored;
    log_.write("window: the display has no " + std::to_string(stored.x) + " x " +
               std::to_string(stored.y) + " mode (a display changed since it was chosen?); " +
               "fullscreen keeps the desktop's own");
  }
  return mode;
}

void Frontend::toggleFullscreen() {
  window_->setFullscreen(!window_->fullscreen(), fullscreenMode());
  if (remember_) WindowSettings::saveFullscreen(settings_, window_->fullscreen());
}

void Frontend::applySettings() {
  // The settings panel's toggles write the store; the window follows what it says.
  const bool fullscreen = WindowSettings::fullscreen(settings_);
  const glm::ivec2 mode = fullscreenMode();
  if (remember_ &&
      (fullscreen != window_->fullscreen() || (fullscreen && mode != window_->fullscreenMode()))) {
    window_->setFullscreen(fullscreen, mode);
  }
  const bool vsync = WindowSettings::vsync(settings_);
  // Applied when the wish changes: a driver without vsync keeps the player's wish stored.
  if (vsync != vsyncWish_) {
    vsyncWish_ = vsync;
    window_->setVsync(vsync);
  }
}

void Frontend::updateCapture() {
  // The offscreen driver has no pointer to lock and no focus to win: its window counts as the
  // one in front with the pointer held, as a desktop grants it, so what is played there (tests,
  // the bot through the window) takes the same path as a player's mouse.
  const bool focused =
      offscreen_ || (SDL_GetWindowFlags(window_->sdl()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  const bool want = input_.aiming() && focused && !overlay_.open && !watchOnly_ && !adWasUp_;
  if (want != captured_) {
    captured_ = want && (offscreen_ || SDL_SetRelativeMouseMode(SDL_TRUE) == 0);
    if (!want && !offscreen_) SDL_SetRelativeMouseMode(SDL_FALSE);
  }
  input_.setCaptured(captured_);
}

void Frontend::draw() {
  const double start = now();
  const double cpuStart = threadCpu();
  applySettings();
  const bool touch = touchControlsShown();
  canvas_.setTouchShown(touch);
  input_.setTouchShown(touch);
  double t = now();
  input_.refresh();
  double build = now() - t;
  updateCapture();
  const glm::ivec2 size = window_->size();
  const glm::vec2 window(size);
  input_.setWindowSize(window);
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, window);

  int draws = 0;
  const Camera* camera = engine_.mainCamera();
  const bool view = camera && camera->isActiveAndEnabled();
  const int vx = static_cast<int>(box.origin.x), vw = static_cast<int>(box.size.x);
  const int vh = static_cast<int>(box.size.y);
  const int vy = size.y - static_cast<int>(box.origin.y) - vh;  // OpenGL counts from the bottom
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  // The 3D view clears its own rectangle, after its shadow pass: a clear left waiting while
  // another target is drawn costs a software rasteriser a pass over the whole window.
  if (!view || vx > 0 || vy > 0 || vw < size.x || vh < size.y) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (view) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glViewport(vx, vy, vw, vh);
    // A mission's sky; the menus' model showcases stand in a dark studio.
    const bool mission = input_.inMission();
    shapes_->atmosphere.open = mission;
    shapes_->atmosphere.background = glm::vec3(kStudio);
    shapes_->atmosphere.zenith = camera->skyTop;
    shapes_->atmosphere.horizon = camera->skyHorizon;
    shapes_->shadows = WindowSettings::shadows(settings_);
    shapes_->detail = detailOf(WindowSettings::quality(settings_, qualityPick_));
    shapes_->shadowArea = mission ? ShadowMap::kMission : ShadowMap::kStudio;
    t = now();
    shapes_->collect(engine_, input_.scene());
    build += now() - t;
    const double viewCpu = threadCpu();
    draws += shapes_->draw(*camera, glm::ivec4(vx, vy, vw, vh));
    // Under a driver that runs OpenGL on a thread of its own (Mesa's glthread) this sends the
    // view on its way now: the canvas's backend asks OpenGL for its state, and a driver asked
    // before it was handed the queued work does that work on the asking thread, the game's.
    glFlush();
    stats_.viewCpuMs = (threadCpu() - viewCpu) * 1000.0;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
  }

  fonts_.built();
  window_->beginImGuiFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  if (!camera) {
    list.AddRectFilledMultiColor({box.origin.x, box.origin.y},
                                 {box.origin.x + box.size.x, box.origin.y + box.size.y}, kMenuTop,
                                 kMenuTop, kMenuBottom, kMenuBottom);
  }
  t = now();
  // The kill shot's ride is a picture of its own: no scope, no arrows, and no bars hung in the
  // world (they face the game's camera, not the ride's). Through the scope the arrows fade out
  // with its rim: its mask is all there is of the world around.
  stats_.widgets = 0;
  bool scoped = false;
  if (view && !shapes_->riding()) {
    stats_.widgets +=
        canvas_.draw(input_.scene(), list, window, input_.states(), CanvasRenderer::Layer::World);
    GrenadeAim::draw(list, input_.scene(), *camera, box.origin, box.size);
    const float scope = ScopeOverlay::of(*camera);
    scoped = ScopeOverlay::hidesCrosshair(scope);
    ScopeOverlay::draw(list, box.origin, box.size, scope);
    EdgeArrows::draw(list, input_.scene(), *camera, box.origin, box.size, 1.f - scope);
    HitMarkers::draw(list, engine_, *camera, box.origin, box.size);
  }
  if (view && !shapes_->riding() && WindowSettings::captions(settings_)) {
    CaptionView::draw(list, fonts_, engine_, box.origin, box.size,
                      WindowSettings::uiScale(settings_));
  }
  canvas_.setCrosshairHidden(scoped);
  stats_.widgets +=
      canvas_.draw(input_.scene(), list, window, input_.states(), CanvasRenderer::Layer::Screen);
  // The full-screen ad covers the game; what the window itself says stays over it.
  if (const std::optional<sdk::ShownAd> ad = shownAd()) {
    AdOverlay::draw(list, fonts_, *ad, window, pointer_);
  }
  if (watchOnly_) drawReplayBadge(list, fonts_, box.origin, box.size, replayEnded_);
  notice_.draw(list, fonts_, box.origin, box.size, engine_.unscaledTime());
  build += now() - t;
  overlay_.draw(engine_);
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  for (int i = 0; i < data->CmdListsCount; ++i) draws += data->CmdLists[i]->CmdBuffer.Size;
  const double canvasCpu = threadCpu();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  stats_.canvasCpuMs = (threadCpu() - canvasCpu) * 1000.0;
  stats_.draws = draws;
  stats_.cpuMs = (threadCpu() - cpuStart) * 1000.0;
  stats_.wallMs = (now() - start) * 1000.0;
  stats_.buildMs = build * 1000.0;
}

void Frontend::present() {
  draw();
  if (screenshotDue_) {
    screenshotDue_ = false;
    int w = 0, h = 0;
    window_->readPixels(pixels_, w, h);
    const std::filesystem::path path = Screenshot::folder() / Screenshot::timedName();
    std::string error;
    if (Screenshot::writePng(path, w, h, pixels_, error)) {
      log_.write("window: screenshot " + path.string());
      notice_.show("Screenshot saved to " + path.string(), engine_.unscaledTime());
    } else {
      log_.write("window: screenshot failed: " + error);
      notice_.show("Screenshot not saved: " + error, engine_.unscaledTime());
    }
  }
  window_->swap();
  const double t = now();
  overlay_.recordFrame(static_cast<float>(t - lastPresent_));
  lastPresent_ = t;
}

// Leaves lastPresent_ alone, so the next present() records an interval that also covers this
// frame.
void Frontend::capture(std::vector<unsigned char>& rgba, int& width, int& height) {
  draw();
  window_->readPixels(rgba, width, height);
  window_->swap();
}

bool Frontend::screenshot(const std::filesystem::path& path, std::string& error) {
  int w = 0, h = 0;
  capture(pixels_, w, h);
  return Screenshot::writePng(path, w, h, pixels_, error);
}

}  // namespace cp::window
