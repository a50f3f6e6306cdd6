#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "flow/SceneManagerLocal.h"
#include "mission/GamePlay.h"
#include "mission/TargetObjective.h"
#include "platform/engine/Engine.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::test {

constexpr float kMissionFrame = 1.f / 60.f;

inline std::filesystem::path missionContentDir() {
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

// A fresh Game with its own save folder and the real scene list, a navigator, and the mission
// scene loaded through its real builder for one level.
class MissionGame {
 public:
  MissionGame() {
    GameOptions options;
    options.dataDir = dir_.path();
    options.contentDir = missionContentDir();
    game_ = std::make_unique<Game>(options);
    registerScenes(*game_);
    GameObject& nav = engine().createObject("SceneManagerLocal");
    nav.addComponent<SceneManagerLocal>();
  }

  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  GameConstantLocal& state() { return game_->constants(); }
  SettingsStore& settings() { return game_->settings(); }
  Log& log() { return game_->log(); }

  // Loads the mission scene for `level` and runs the frame in which it starts.
  void load(int level) {
    state().LevelNo = level;
    engine().loadScene("GamePlay");
    frames(2);
  }
  // Loads, then presses the objective panel's confirm button.
  void start(int level) {
    load(level);
    gamePlay().OnClickObjectivePanelOk();
  }

  GamePlay& gamePlay() {
    GamePlay* gp = GamePlay::current(*game_);
    if (!gp) throw std::runtime_error("no mission controller");
    return *gp;
  }
  TargetObjective& objective() {
    GameObject* o = engine().find("TargetObjective");
    if (!o || !o->getComponent<TargetObjective>()) throw std::runtime_error("no objective");
    return *o->getComponent<TargetObjective>();
  }
  GameObject& object(const std::string& path) {
    GameObject* o = engine().find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(kMissionFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s / kMissionFrame + 0.5f)); }

 private:
  TempDir dir_;
  std::unique_ptr<Game> game_;
};

}  // namespace cp::test
