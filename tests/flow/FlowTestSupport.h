#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/BuildSettings.h"
#include "flow/Platform.h"
#include "monetisation/AdManager.h"
#include "platform/ui/Pressable.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::test {

constexpr float kFrame = 1.f / 60.f;

inline std::filesystem::path contentDir() {
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

// Build settings for tests: valid, ads that fill every request and load in a quarter second.
inline BuildSettings flowSettings() {
  BuildSettings s = BuildSettings::defaults();
  s.adLoadSeconds = 0.25;
  return s;
}

// A fresh Game (its own save folder) with the given build settings in force.
class FlowGame {
 public:
  explicit FlowGame(BuildSettings settings = flowSettings()) {
    GameOptions options;
    options.dataDir = dir_.path();
    options.contentDir = contentDir();
    game_ = std::make_unique<Game>(options);
    game_->service<Platform>().useSettings(std::move(settings));
  }
  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  Log& log() { return game_->log(); }
  const std::filesystem::path& dataDir() const { return dir_.path(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

 private:
  TempDir dir_;
  std::unique_ptr<Game> game_;
};

// Presses the button a player would press for `handler`; false when there is none to press.
inline bool click(Engine& engine, std::string_view handler) {
  Button* b = findPressable(engine, handler);
  return b && b->click();
}

inline bool logHas(const Log& log, std::string_view text) {
  for (const std::string& line : log.lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Records every call of the ad facade's static operations, with whether a scene load was already
// requested at that moment.
struct AdCallRecorder {
  struct Call {
    std::string op;
    bool afterLoad;
  };
  std::vector<Call> calls;

  explicit AdCallRecorder(Game& game) {
    Engine* engine = &game.engine();
    AdManager::observeCalls(game, [this, engine](std::string_view op) {
      calls.push_back({std::string(op), engine->sceneLoadPending()});
    });
  }
  std::vector<std::string> names(bool afterLoad) const {
    std::vector<std::string> out;
    for (const Call& c : calls) {
      if (c.afterLoad == afterLoad) out.push_back(c.op);
    }
    return out;
  }
  // The last banner operation, or "" when none was called.
  std::string lastBanner() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->op.find("Banner") != std::string::npos) return it->op;
    }
    return {};
  }
};

}  // namespace cp::test
