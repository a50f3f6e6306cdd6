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
#include "window/FixedStep.h"
#include "window/Frontend.h"
#include "window/audio/AudioOut.h"

namespace cp::app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultFrameRate = 60;
constexpr auto kMaxLag = std::chrono::milliseconds(250);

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

// Without vsync, hold the game's target frame rate rather than spin.
void holdFrameRate(const window::Frontend& frontend, const Engine& engine,
                   Clock::time_point frameStart) {
  if (frontend.vsync()) return;
  const int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : kDefaultFrameRate;
  std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(1.0 / fps)));
}

// A replay in the window: each replayed frame shown, one a display frame.
class WindowReplayView : public ReplayView {
 public:
  WindowReplayView(std::unique_ptr<window::Frontend> frontend, Game& game)
      : frontend_(std::move(frontend)), engine_(game.engine()), questions_(game) {
    frontend_->setWatchOnly(true);
    frontend_->setQuestions(&questions_);
    sound_.openInBackground(game.log());
    game.engine().setAudioListenerVolume(game.settings().get(keys::kVolumeSlider));
  }
  bool afterFrame() override {
    const auto frameStart = Clock::now();
    if (!frontend_->handleEvents()) return false;
    sound_.update(engine_);
    frontend_->present();
    holdFrameRate(*frontend_, engine_, frameStart);
    return true;
  }
  // The replay ends on the screen it reached (the results, as a rule) rather than closing under
  // the player; the game no longer steps. A window nobody can see or close (SDL's offscreen
  // driver) closes at once, as there is no one to wait for.
  void ended() override {
    if (!frontend_->seenByAPerson()) return;
    frontend_->setReplayEnded(true);
    while (frontend_->handleEvents()) {
      const auto frameStart = Clock::now();
      frontend_->present();
      holdFrameRate(*frontend_, engine_, frameStart);
    }
  }

 private:
  std::unique_ptr<window::Frontend> frontend_;
  Engine& engine_;
  WindowQuestions questions_;
  audio::AudioOut sound_;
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
    // key events, and each frame is shown at the game's pace.
    window::Frontend& f = *frontend;
    const WindowHands::Frame frame = [&] {
      const auto frameStart = Clock::now();
      if (!f.handleEvents()) return false;
      game.engine().step(options.step);
      sound.update(game.engine());
      f.present();
      holdFrameRate(f, game.engine(), frameStart);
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
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.step));
    auto due = Clock::now();
    ctx.afterFrame = [&] {
      if (!frontend->handleEvents()) ctx.quit = true;
      sound.update(game.engine());
      frontend->present();
      size();
      due += step;
      const auto now = Clock::now();
      if (due > now) {
        std::this_thread::sleep_until(due);
      } else if (now - due > kMaxLag) {
        due = now;  // a slow stretch (a scene build) is not made up by rushing
      }
    };
    ctx.screenshot = [&](const std::string& path) {
      std::string why;
      if (!frontend->screenshot(path, why)) throw ScriptError("screenshot: " + why);
      size();
    };
    return runScript(ctx, options.script, std::cerr);
  }

  Engine& engine = game.engine();
  window::FixedStep clock(options.step);
  auto last = Clock::now();
  while (frontend->handleEvents()) {
    const auto frameStart = Clock::now();
    const int steps = clock.advance(std::chrono::duration<double>(frameStart - last).count());
    last = frameStart;
    for (int i = 0; i < steps; ++i) {
      engine.step(options.step);
      if (quitRequested(game)) return 0;
    }
    // The mixer takes the frame's audio sources once per displayed frame.
    sound.update(engine);
    frontend->present();
    holdFrameRate(*frontend, engine, frameStart);
  }
  return 0;
}

}  // namespace cp::app
