#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdTypes.h"
#include "window/CanvasInput.h"
#include "window/CanvasRenderer.h"
#include "window/DeveloperOverlay.h"
#include "window/Fonts.h"
#include "window/GameQuestions.h"
#include "window/GameWindow.h"
#include "window/Gamepad.h"
#include "window/ScreenNotice.h"
#include "window/ShapeRenderer.h"

union SDL_Event;

namespace cp {
class Engine;
class Log;
class SettingsStore;
}  // namespace cp

namespace cp::window {

struct FrontendOptions {
  std::optional<glm::ivec2> size;  // --size: this run only, not remembered
};

// What the last frame cost the game's thread.
struct FrameStats {
  double cpuMs = 0.0;   // the thread's own CPU building and submitting the frame, the swap excluded
  double wallMs = 0.0;  // the same on the clock, waits for the rasteriser included
  double buildMs = 0.0;  // of which walking the scene and building the draw lists
  // Of the thread's CPU, what handing the 3D view and the canvas to OpenGL took: with a software
  // renderer, its vertex and set-up work runs on this thread.
  double viewCpuMs = 0.0;
  double canvasCpuMs = 0.0;
  int draws = 0;  // OpenGL draw calls
  int widgets = 0;
};

// The desktop front-end over one engine: the window, the 3D view of the main camera, the
// canvases over it, the mouse and keyboard fed to the canvas and the HUD, the full-screen ad
// the ads network has up (drawn over everything, with all the input while it is up), the
// developer overlay,
// the window keys (F1 overlay, F11 / Alt+Enter fullscreen, F12 screenshot) and the remembered
// window settings. It reads the engine's tree and presses controls; it never reaches into the
// game's controllers.
class Frontend {
 public:
  static std::unique_ptr<Frontend> open(Engine& engine, SettingsStore& settings, Log& log,
                                        const FrontendOptions& options, std::string& error);
  ~Frontend();

  // Handles the pending window events; false once the window has been closed.
  bool handleEvents();
  // Draws one frame and shows it.
  void present();
  // Draws one frame, writes it as a PNG and shows it.
  bool screenshot(const std::filesystem::path& path, std::string& error);
  // Draws one frame, reads it back (top-down RGBA rows) and shows it.
  void capture(std::vector<unsigned char>& rgba, int& width, int& height);

  // While on, the mouse and keys reach the window (closing it, F1, F11, F12) but not the game:
  // a replay plays in it, and only what was recorded may move the game.
  void setWatchOnly(bool on) { watchOnly_ = on; }
  // The game's answers to what the window asks; without them there is no mission (no sky, no
  // keys on its controls), the mouse aims nothing, no panel holds the keyboard and no ad is
  // shown. Kept, not owned.
  void setQuestions(const GameQuestions* questions);
  // The full-screen ad up now, as its viewer sees it.
  std::optional<sdk::ShownAd> shownAd() const;
  // The replay shown has run out: the picture stays where it ended, and says so.
  void setReplayEnded(bool ended) { replayEnded_ = ended; }

  // The fight's touch controls are drawn (else the key hints are): by the setting and, in auto,
  // by whether the input used last was a finger.
  bool touchControlsShown() const;
  // What the window last said on screen (the screenshot's path, or why it was not written).
  const ScreenNotice& notice() const { return notice_; }

  // False under SDL's offscreen driver, where no one sees the window or can close it.
  bool seenByAPerson() const;
  glm::ivec2 size() const { return window_->size(); }
  bool closed() const { return closed_; }
  bool vsync() const { return window_->vsync(); }
  const FrameStats& stats() const { return stats_; }
  // The pointer is held for aiming in a mission: the left button fires, motion turns the view.
  bool pointerCaptured() const { return captured_; }
  CanvasInput& input() { return input_; }
  const Gamepad& gamepad() const { return gamepad_; }
  const SettingsStore& settings() const { return settings_; }
  GameWindow& window() { return *window_; }
  DeveloperOverlay& overlay() { return overlay_; }
  const ShapeRenderer& shapes() const { return *shapes_; }

 private:
  Frontend(Engine& engine, SettingsStore& settings, Log& log, std::unique_ptr<GameWindow> window,
           bool remember);
  void draw();
  void applySettings();
  void toggleFullscreen();
  // The stored fullscreen mode if the display has it, else the desktop's (said once a value).
  glm::ivec2 fullscreenMode();
  // Which way the player is playing: a finger, or the mouse and keys.
  void noteInputKind(const SDL_Event& e);
  void updateCapture();
  // The viewer's side of a full-screen ad: true when the event went to the ad (all do while one
  // is up).
  bool adEvent(const SDL_Event& e, const sdk::ShownAd& ad);
  void watchAd();

  Engine& engine_;
  SettingsStore& settings_;
  Log& log_;
  std::unique_ptr<GameWindow> window_;
  bool remember_;
  Fonts fonts_;
  std::unique_ptr<ShapeRenderer> shapes_;
  CanvasRenderer canvas_;
  CanvasInput input_;
  Gamepad gamepad_;
  double lastEvents_ = 0.0;
  DeveloperOverlay overlay_;
  FrameStats stats_;
  const GameQuestions* questions_ = nullptr;
  glm::vec2 pointer_{-1.f};
  bool adWasUp_ = false;
  bool offscreen_ = false;
  GraphicsQuality qualityPick_ = GraphicsQuality::High;  // for this renderer, at open
  bool closed_ = false;
  bool watchOnly_ = false;
  bool replayEnded_ = false;
  bool touchInUse_ = false;  // a desktop game starts on the mouse and keys
  ScreenNotice notice_;
  bool screenshotDue_ = false;
  bool captured_ = false;
  bool vsyncWish_ = true;
  glm::ivec2 unknownModeSaid_{0};
  double lastPresent_ = 0.0;
  std::vector<unsigned char> pixels_;
};

}  // namespace cp::window
