#include "state/Game.h"

#include <cstdlib>

namespace cp {

std::filesystem::path GameOptions::defaultContentDir() {
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  return COVERPOINT_SOURCE_DATA;
}

Game::Game(GameOptions options) : options_(std::move(options)) {
  if (options_.contentDir.empty()) options_.contentDir = GameOptions::defaultContentDir();
  if (options_.logSink) log_.setSink(options_.logSink);
  engine_ = std::make_unique<Engine>(log_);
  engine_->setContext(this);
  const auto dir = options_.dataDir.empty() ? SettingsStore::defaultDirectory() : options_.dataDir;
  settings_ = std::make_unique<SettingsStore>(dir, log_);
}

Game::~Game() {
  // Services first: some run threads that post to the engine, so they must be stopped while
  // it still exists. The engine's own teardown makes no lifecycle calls, so no behaviour
  // reaches for a service that is already gone.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) services_.erase(*it);
  engine_.reset();
  settings_.reset();
}

}  // namespace cp
