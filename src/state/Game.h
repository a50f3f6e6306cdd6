#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SettingsStore.h"
#include "state/GameConstantLocal.h"

namespace cp {

struct GameOptions {
  std::filesystem::path dataDir;     // settings.db lives here; empty: the default folder
  std::filesystem::path contentDir;  // data/ with levels, catalogues and build settings
  std::uint64_t seed = 1;
  bool headless = true;
  // Where log lines go as they are written, set before anything opens, so that what the settings
  // store says while opening the save (moved aside, read-only, newer) is seen too.
  Log::Sink logSink;

  // Where an installed game keeps data/, from the folder of its executable.
  static constexpr const char* kInstalledDataFromBin = "../share/coverpoint/data";
  // A folder holds the game's data when it has this file.
  static constexpr const char* kDataMarker = "build-settings.json";

  // $COVERPOINT_DATA; else the data beside the running program (installed, or unpacked with a
  // data/ folder next to it); else the data/ folder of the source tree this was built from.
  static std::filesystem::path defaultContentDir();
  // The same choice from the given places: `environment` (null or empty: unset), the running
  // program's path (empty: unknown) and the source tree's data/.
  static std::filesystem::path findContentDir(const char* environment,
                                              const std::filesystem::path& executable,
                                              const std::filesystem::path& sourceData);
};

// The one context of a run: the engine, the settings store, the shared game state, the log and
// the services the game's rules treat as process-wide. Nothing in the game is a mutable global;
// every behaviour reaches its Game through its object (Game::of).
class Game {
 public:
  explicit Game(GameOptions options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  static Game& of(const Component& component) { return of(component.engine()); }
  static Game& of(const Engine& engine) { return *static_cast<Game*>(engine.context()); }

  const GameOptions& options() const { return options_; }
  Log& log() { return log_; }
  Engine& engine() { return *engine_; }
  SettingsStore& settings() { return *settings_; }
  GameConstantLocal& constants() { return constants_; }

  // One instance of T per Game, made on first use: T(Game&) when it has that constructor,
  // else T(). Holds what the game's rules call static (the navigator's Instance, the ad
  // facade's ads, ...) without globals. Destroyed with the Game, newest first.
  template <class T>
  T& service() {
    const std::type_index key(typeid(T));
    auto it = services_.find(key);
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Game&>) {
      made = std::make_unique<T>(*this);
    } else {
      made = std::make_unique<T>();
    }
    T& ref = *made;
    services_.emplace(key, Holder(made.release(), [](void* p) { delete static_cast<T*>(p); }));
    order_.push_back(key);
    return ref;
  }
  template <class T>
  bool hasService() const {
    return services_.count(std::type_index(typeid(T))) != 0;
  }

  // Path of a file under the content folder (data/).
  std::filesystem::path contentPath(const std::string& relative) const {
    return options_.contentDir / relative;
  }

 private:
  using Holder = std::unique_ptr<void, void (*)(void*)>;
  GameOptions options_;
  Log log_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SettingsStore> settings_;
  GameConstantLocal constants_;
  std::unordered_map<std::type_index, Holder> services_;
  std::vector<std::type_index> order_;
};

}  // namespace cp
