#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "app/Replay.h"
#include "app/Runner.h"
#include "app/ScriptDriver.h"
#include "app/WindowHands.h"
#include "app/WindowQuestions.h"
#include "flow/Platform.h"
#include "state/DisplayModes.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "window/FramePacer.h"
#include "window/Frontend.h"
#include "window/audio/AudioOut.h"

namespace cp::app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultFrameRate = 60;
// The replay's own step is only known frame by frame; the pacer's fixed step is not used there.
constexpr double kDefaultStep = 1.0 / 60.0;

bool quitRequested(Game& game) {
  return game.hasService<Platform>() && game.service<Platform>().device().quitRequested();
}

std::unique_ptr<window::Frontend> openFrontend(Game& game, const RunOptions& options) {
  window::FrontendOptions fo;
  if (options.size) fo.size = glm::ivec2(options.size->first, options.size->second);
  std::string error;
  auto frontend = window::Frontend::open(game.engine(), game.settings(), game.log(), fo, error);
  if (frontend) game.service<DisplayModes>().sizes = frontend->window().displayModes();
  if (!frontend) {
    std::cerr << "coverpoint: cannot open a window: " << error
              << "; run `coverpoint --headless`, or play on a desktop or under xvfb-run\n";
  }
  return frontend;
}

double seconds(Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// The one frame pacer: after a frame is shown, waits until the next may begin. Without vsync the
// game also holds its target frame rate rather than spin.
class Pacer {
 public:
  Pacer(const window::Frontend& frontend, const Engine& engine, double step)
      : frontend_(frontend), engine_(engine), pacer_(step, seconds(Clock::now())) {}
  int stepsDue() { return pacer_.stepsDue(seconds(Clock::now())); }
  void stepped(double step) { pacer_.stepped(step); }
  void waitForNextFrame() {
    const int target =
        engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : kDefaultFrameRate;
    const double next = pacer_.nextFrameAt(seconds(Clock::now()), frontend_.vsync() ? 0 : target);
    std::this_thread::sleep_until(Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next))));
  }

 private:
  const window::Frontend& frontend_;
  const Engine& engine_;
  window::FramePacer pacer_;
};

// A replay in the window: each replayed frame shown, one a display frame.
class WindowReplayView : public ReplayView {
 public:
  WindowReplayView(std::unique_ptr<window::Frontend> frontend, Game& game)
      : frontend_(std::move(frontend)),
        engine_(game.engine()),
        questions_(game),
        pacer_(*frontend_, engine_, kDefaultStep) {
    frontend_->setWatchOnly(true);
    frontend_->setQuestions(&questions_);
    sound_.openInBackground(game.log());
    game.engine().setAudioListenerVolume(game.settings().get(keys::kVolumeSlider));
  }
  // Each replayed frame is shown at the pace it was played: its step of game time in wall time.
  bool afterFrame(float step) override {
    if (!frontend_->handleEvents()) return false;
    sound_.update(engine_);
    frontend_->present();
    pacer_.stepped(step);
    pacer_.waitForNextFrame();
    return true;
  }
  // The replay ends on the screen it reached (the results, as a rule) rather than closing under
  // the player; the game no longer steps. A window nobody can see or close (SDL's offscreen
  // driver) closes at once, as there is no one to wait for.
  void ended() override {
    if (!frontend_->seenByAPerson()) return;
    frontend_->setReplayEnded(true);
    while (frontend_->handleEvents()) {
      frontend_->present();
      pacer_.waitForNextFrame();
    }
  }

 private:
  std::unique_ptr<window::Frontend> frontend_;
  Engine& engine_;
  WindowQuestions questions_;
  audio::AudioOut sound_;
  Pacer pacer_;
};

}  // namespace

int runReplayInWindow(const RunOptions& options) {
  ReplayRun run{options.replay, [&options](Game& game) -> std::unique_ptr<ReplayView> {
                  auto frontend = openFrontend(game, options);
                  if (!frontend) return nullptr;
                  return std::make_unique<WindowReplayView>(std::move(frontend), game);
                }};
  return runReplay(run, std::cout, std::cerr);
}

int runWindow(Game& game, const RunOptions& options) {
  auto frontend = openFrontend(game, options);
  if (!frontend) return 3;
  WindowQuestions questions(game);
  frontend->setQuestions(&questions);
  // Sound, when there is a device; without one the game goes on silent. Opened beside the first
  // frame, which does not wait for it.
  audio::AudioOut sound;
  sound.openInBackground(game.log());
  // The main menu sets the volume when it opens; the intro before it plays at the stored one.
  game.engine().setAudioListenerVolume(game.settings().get(keys::kVolumeSlider));

  if (options.autoplay) {
    // The bot plays as a person at the window would: its aim, fire and clicks go in as mouse and
    // key events, and each frame is shown.
    window::Frontend& f = *frontend;
    Pacer pacer(f, game.engine(), options.step);
    const WindowHands::Frame frame = [&] {
      if (!f.handleEvents()) return false;
      game.engine().step(options.step);
      sound.update(game.engine());
      f.present();
      // The bot is not held to the wall clock, only to the game's target frame rate.
      pacer.waitForNextFrame();
      return !quitRequested(game);
    };
    WindowHands hands(f, frame);
    return playLevels(game, options, {frame, &hands, hands.pilotHands()});
  }

  if (!options.script.empty()) {
    ScriptContext ctx{game, options.step, std::cout};
    const auto size = [&] {
      ctx.windowWidth = frontend->size().x;
      ctx.windowHeight = frontend->size().y;
    };
    size();
    // Every scripted frame is shown at the game's own pace, so a wait lasts as long as it says
    // and a person (or xdotool) can click and type during it, as in play.
    Pacer pacer(*frontend, game.engine(), options.step);
    ctx.afterFrame = [&] {
      if (!frontend->handleEvents()) ctx.quit = true;
      sound.update(game.engine());
      frontend->present();
      size();
      pacer.stepped(options.step);
      pacer.waitForNextFrame();
    };
    ctx.screenshot = [&](const std::string& path) {
      std::string why;
      if (!frontend->screenshot(path, why)) throw ScriptError("screenshot: " + why);
      size();
    };
    return runScript(ctx, options.script, std::cerr);
  }

  Engine& engine = game.engine();
  Pacer pacer(*frontend, engine, options.step);
  while (frontend->handleEvents()) {
    const int steps = pacer.stepsDue();
    for (int i = 0; i < steps; ++i) {
      engine.step(options.step);
      if (quitRequested(game)) return 0;
    }
    // The mixer takes the frame's audio sources once per displayed frame.
    sound.update(engine);
    frontend->present();
    pacer.waitForNextFrame();
  }
  return 0;
}

}  // namespace cp::app
