#include "state/Game.h"

#include <cstdlib>

namespace cp {

namespace {
std::filesystem::path defaultContentDir() {
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  return "data";
}
}  // namespace

Game::Game(GameOptions options) : options_(std::move(options)) {
  if (options_.contentDir.empty()) options_.contentDir = defaultContentDir();
  engine_ = std::make_unique<Engine>(log_);
  engine_->setContext(this);
  const auto dir = options_.dataDir.empty() ? SettingsStore::defaultDirectory() : options_.dataDir;
  settings_ = std::make_unique<SettingsStore>(dir, log_);
}

Game::~Game() {
  // The scene's behaviours may reach services as they are destroyed: engine first.
  engine_.reset();
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) services_.erase(*it);
  settings_.reset();
}

}  // namespace cp
