#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mission/LevelFile.h"
#include "mission/LevelTable.h"

namespace cp {

class Game;

// The level table, every level file and the arenas they stand on, loaded and checked together
// from the content folder. One per Game (Game::service); the mission scene builds from it.
class LevelCatalogue {
 public:
  // Loads everything under `contentDir`; throws DataError on the first fault.
  static std::unique_ptr<LevelCatalogue> load(const std::filesystem::path& contentDir);
  // The Game's catalogue, loaded on first use from its content folder.
  static const LevelCatalogue& of(Game& game);

  const LevelTable& table() const { return table_; }
  int levelCount() const { return static_cast<int>(levels_.size()); }
  // Level n (1-based), n in 1..levelCount().
  const LevelFile& level(int n) const { return levels_.at(static_cast<std::size_t>(n - 1)); }
  // The arena variant the level stands on.
  const Arena& arenaOf(const LevelFile& level) const {
    return arenas_.at(level.arenaName).at(static_cast<std::size_t>(level.variant - 1));
  }

 private:
  LevelTable table_;
  std::vector<LevelFile> levels_;
  std::map<std::string, std::vector<Arena>> arenas_;  // every variant of each
};

}  // namespace cp
