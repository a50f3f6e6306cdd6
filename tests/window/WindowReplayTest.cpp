// A mission played in the window with the mouse, recorded, and replayed headless. The run is made
// as `coverpoint --window --script FILE --record REC` makes it (the recorder before the first
// frame, then frames of events, a step and a drawn frame), with the mouse's aim and fire pushed
// as real SDL events. One window for the file, under SDL's offscreen driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Bot.h"
#include "app/JsonOut.h"
#include "app/Replay.h"
#include "app/Runner.h"
#include "app/WindowQuestions.h"
#include "menus/MenuPilot.h"
#include "mission/GamePlay.h"
#include "platform/engine/Camera.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Gun.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/PlayerInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"
#include "window/CanvasInput.h"
#include "window/Frontend.h"

namespace cp::window {
namespace {

using nlohmann::json;

constexpr float kStep = 1.f / 60.f;

// The program itself, as a player starts it: what it printed, and its exit status.
int runCoverpoint(const std::string& args, std::string& printed) {
  FILE* pipe = popen((std::string(COVERPOINT_BINARY) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe)) printed += buf;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct WindowRun {
  cp::test::TempDir dir;
  std::unique_ptr<Game> game;
  std::unique_ptr<app::Recorder> recorder;
  std::unique_ptr<app::WindowQuestions> questions;
  std::unique_ptr<Frontend> frontend;
  std::string error;

  std::string recording() const { return (dir.path() / "window.rec").string(); }

  WindowRun() {
    GameOptions go;
    go.dataDir = dir.path() / "save";
    go.contentDir = app::contentDirectory();
    game = std::make_unique<Game>(go);
    recorder = std::make_unique<app::Recorder>(*game, recording(), kStep);
    recorder->start();
    app::prepareGame(*game);
    FrontendOptions options;
    options.size = glm::ivec2(1280, 720);
    frontend = Frontend::open(game->engine(), game->settings(), game->log(), options, error);
    questions = std::make_unique<app::WindowQuestions>(*game);
    if (frontend) frontend->setQuestions(questions.get());
  }
  ~WindowRun() {
    recorder.reset();
    frontend.reset();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frontend->handleEvents();
      game->engine().step(kStep);
      frontend->present();
    }
  }
  void push(SDL_Event e) {
    e.button.windowID = SDL_GetWindowID(frontend->window().sdl());
    SDL_PushEvent(&e);
  }
  void mouseButton(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    push(e);
  }
  void mouseMove(glm::ivec2 rel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640;
    e.motion.y = 300;
    e.motion.xrel = rel.x;
    e.motion.yrel = rel.y;
    e.motion.windowID = SDL_GetWindowID(frontend->window().sdl());
    SDL_PushEvent(&e);
  }
};

// The whole mouse-moves a player would make this frame to bring the crosshair towards `point`,
// a few degrees at most: the look the camera needs, in pixels of mouse travel.
glm::ivec2 mouseTowards(const kit::FollowCamera& cam, const Camera& camera, glm::vec3 point) {
  const glm::vec3 d = point - camera.transform().position();
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  const glm::vec2 look = cam.lookFor(std::clamp(std::remainder(yaw - cam.yaw, 360.f), -6.f, 6.f),
                                     std::clamp(pitch - cam.pitch, -6.f, 6.f));
  const glm::vec2 pixels = look / CanvasInput::kDegreesPerPixel;
  return {static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(-pixels.y))};
}

TEST(WindowReplay, AMissionAimedAndFiredWithTheMouseReplaysHeadlessToTheSameState) {
  WindowRun run;
  ASSERT_NE(run.frontend, nullptr) << run.error;
  Game& game = *run.game;
  run.frames(1);
  MenuPilot pilot(game, [&run](int n) { run.frames(n); });
  ASSERT_TRUE(pilot.toMission(1));
  run.frames(30);
  GamePlay* gp = GamePlay::current(game);
  ASSERT_NE(gp, nullptr);
  ASSERT_TRUE(MenuPilot::press(game, "OnClickObjectivePanelOk"));
  run.frames(150);  // the player reaches its first cover

  // The mouse, held down over the view: the first enemy of the wave in the crosshair, then fire.
  kit::FollowCamera* cam = gp->thirdPersonCamera.get();
  const Camera* camera = game.engine().mainCamera();
  ASSERT_TRUE(cam && camera && gp->controller() && gp->controller()->gun());
  GameObject* enemy = game.engine().find("Enemy_01_0_0");
  ASSERT_NE(enemy, nullptr);
  const int ammo = gp->controller()->gun()->ammoInClip;
  run.mouseButton(SDL_MOUSEBUTTONDOWN, {640.f, 300.f});
  for (int i = 0; i < 120 && enemy->activeInHierarchy(); ++i) {
    run.mouseMove(mouseTowards(*cam, *camera, app::Bot::aimPoint(*enemy, true)));
    run.frames(1);
  }
  run.mouseButton(SDL_MOUSEBUTTONUP, {640.f, 300.f});
  run.frames(2);
  EXPECT_LT(gp->controller()->gun()->ammoInClip, ammo) << "the mouse fired";
  EXPECT_GE(game.constants().killsCount, 1) << "the mouse's aim took the enemy down";

  // The bot plays the mission out; the end is what the recording holds.
  app::Bot bot(game);
  for (int i = 0; i < 60 * 240 && game.engine().activeSceneName() == "GamePlay"; ++i) {
    bot.tick();
    run.frames(1);
  }
  const json recorded = app::stateJson(game);
  EXPECT_TRUE(run.recorder->finish());

  std::ifstream file(run.recording());
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"look\":"), std::string::npos);
  EXPECT_NE(text.find("\"press\":{\"handler\":\"OnFireDown\""), std::string::npos) << "no fire";

  std::ostringstream out, err;
  ASSERT_EQ(app::runReplay({run.recording(), nullptr}, out, err), 0) << err.str();
  const json replayed = json::parse(out.str());
  for (const auto& [key, value] : recorded["state"].items()) {
    EXPECT_EQ(replayed["state"][key], value) << key;
  }
  EXPECT_EQ(replayed, recorded);
}

// A replay shown in the window takes no orders from the mouse: only what was recorded moves the
// game. The window itself still answers.
TEST(WindowReplay, AWatchOnlyWindowKeepsTheMouseFromTheGame) {
  WindowRun run;
  ASSERT_NE(run.frontend, nullptr) << run.error;
  Engine& engine = run.game->engine();
  run.game->settings().set(keys::kPolicyStatus, 1);  // no consent panel over the menu
  for (int i = 0; i < 600 && engine.activeSceneName() != "MainMenu"; ++i) run.frames(1);
  ASSERT_EQ(engine.activeSceneName(), "MainMenu");
  GameObject* play = engine.find("Canvas/Play");
  ASSERT_NE(play, nullptr);
  const glm::vec2 at =
      screenRect(*play->getComponent<RectTransform>(), glm::vec2(run.frontend->size())).centre();

  run.frontend->setWatchOnly(true);
  run.mouseButton(SDL_MOUSEBUTTONDOWN, at);
  run.mouseButton(SDL_MOUSEBUTTONUP, at);
  run.frames(30);
  EXPECT_EQ(engine.activeSceneName(), "MainMenu");

  run.frontend->setWatchOnly(false);
  run.mouseButton(SDL_MOUSEBUTTONDOWN, at);
  run.mouseButton(SDL_MOUSEBUTTONUP, at);
  run.frames(30);
  EXPECT_EQ(engine.activeSceneName(), "LevelSelection") << "the same click, heard";
}

// The command line: a `--window --script` run recorded replays headless.
TEST(WindowReplay, AWindowScriptRecordsAndReplaysHeadlessToItsState) {
  cp::test::TempDir dir;
  const std::string rec = (dir.path() / "window.rec").string();
  const std::string script = (dir.path() / "s.script").string();
  // The soldier ducks behind his cover and rises to fire: the aim is taken again each burst.
  std::ofstream out(script);
  out << "to-mission 1\nclick OnClickObjectivePanelOk\nwait 2\n";
  for (int burst = 0; burst < 10; ++burst) {
    out << "aim Enemy_01_0_0 head\npress OnFireDown\nwait 0.2\nrelease OnFireUp\nwait 0.1\n";
  }
  out << "print state\n";
  out.close();
  const std::string save = (dir.path() / "save").string();
  const auto run = runCoverpoint;
  std::string recorded, headless;
  ASSERT_EQ(
      run("--window --size 640x360 --data-dir " + save + " --script " + script + " --record " + rec,
          recorded),
      0);
  ASSERT_FALSE(recorded.empty());
  const std::string lastRecorded = recorded.substr(recorded.rfind('\n', recorded.size() - 2) + 1);
  EXPECT_GE(json::parse(lastRecorded)["state"]["killsCount"], 1) << "the aimed shots told";
  ASSERT_EQ(run("--replay " + rec, headless), 0);
  EXPECT_EQ(headless, lastRecorded);
}

// A recording replayed in the window ends as it did, and goes at the pace it was played though
// the offscreen driver's swap waits for nothing while saying vsync is on: its game time in wall
// time, at the least. The upper bound is loose, for a loaded machine; the pacer's arithmetic has
// tests of its own.
TEST(WindowReplay, AReplayInTheWindowEndsInItsStateAtThePaceItWasPlayed) {
  cp::test::TempDir dir;
  const std::string rec = (dir.path() / "menu.rec").string();
  const std::string script = (dir.path() / "s.script").string();
  std::ofstream(script) << "wait 2\nprint state\n";
  const std::string save = (dir.path() / "save").string();
  std::string recorded, windowed;
  ASSERT_EQ(runCoverpoint("--window --size 640x360 --data-dir " + save + " --script " + script +
                              " --record " + rec,
                          recorded),
            0);
  ASSERT_FALSE(recorded.empty());
  const std::string lastRecorded = recorded.substr(recorded.rfind('\n', recorded.size() - 2) + 1);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(runCoverpoint("--replay " + rec + " --window --size 640x360", windowed), 0);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(windowed, lastRecorded);
  std::ifstream file(rec);
  std::string line, last;
  while (std::getline(file, line)) {
    if (!line.empty()) last = line;
  }
  const double gameTime = json::parse(last)["end"]["frame"].get<double>() * kStep;
  EXPECT_GE(gameTime, 2.0) << "the run recorded is the one this test means";
  EXPECT_GE(wall, gameTime * 0.95);
  EXPECT_LE(wall, gameTime * 2.0 + 5.0);
}

}  // namespace
}  // namespace cp::window
