#include "state/Game.h"

#include <cstdlib>

namespace cp {

std::filesystem::path GameOptions::findContentDir(const char* environment,
                                                  const std::filesystem::path& executable,
                                                  const std::filesystem::path& sourceData) {
  if (environment && *environment) return environment;
  if (!executable.empty()) {
    const std::filesystem::path bin = executable.parent_path();
    for (const std::filesystem::path& beside : {bin / kInstalledDataFromBin, bin / "data"}) {
      std::error_code error;
      if (std::filesystem::is_regular_file(beside / kDataMarker, error)) {
        return beside.lexically_normal();
      }
    }
  }
  return sourceData;
}

std::filesystem::path GameOptions::defaultContentDir() {
  std::error_code error;
  // Linux names the running program here, wherever it was started from and however it was
  // named on the command line.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return findContentDir(std::getenv("COVERPOINT_DATA"), error ? std::filesystem::path() : self,
                        COVERPOINT_SOURCE_DATA);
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
