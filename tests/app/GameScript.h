#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::app::test {

// A fresh Game on a throwaway save with the real scene list, and a way to run script text
// against it and read back the JSON lines it printed.
struct GameScript {
  cp::test::TempDir dir;
  std::unique_ptr<Game> game;
  std::ostringstream out, err;
  std::unique_ptr<ScriptContext> ctx;

  // `enter` picks the first scene (the intro when left empty); then two frames run.
  explicit GameScript(const std::function<void(Game&)>& enter = {}) {
    GameOptions o;
    o.dataDir = dir.path();
    game = std::make_unique<Game>(o);
    registerScenes(*game);
    if (enter) {
      enter(*game);
    } else {
      game->engine().loadScene(0);
    }
    ctx = std::make_unique<ScriptContext>(ScriptContext{*game, 1.f / 60.f, out});
    ctx->frames(2);
  }

  // Runs the script; its output replaces the previous run's.
  int run(const std::string& script) {
    out.str("");
    err.str("");
    const auto path = dir.path() / "test.script";
    std::ofstream(path) << script;
    return runScript(*ctx, path.string(), err);
  }

  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> parsed;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) parsed.push_back(nlohmann::json::parse(l));
    return parsed;
  }
};

}  // namespace cp::app::test
