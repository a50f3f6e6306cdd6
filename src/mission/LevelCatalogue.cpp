/*
 * Loads the level table, then the levels in number order, reading an arena file the first time a
 * level names it. Each level is checked against its arena variant before it is stored, so a fault
 * throws and no half-filled catalogue comes out. The Game keeps the one result, and later callers
 * get a reference to it.
 */
#include "mission/LevelCatalogue.h"

#include "platform/data/DataDocument.h"
#include "state/Game.h"

namespace cp {

namespace {

// The Game's catalogue, kept as a service so every mission scene of a run shares one load.
struct CatalogueHolder {
  std::unique_ptr<LevelCatalogue> catalogue;
};

}  // namespace

std::unique_ptr<LevelCatalogue> LevelCatalogue::load(const std::filesystem::path& contentDir) {
  auto catalogue = std::make_unique<LevelCatalogue>();
  catalogue->table_ = LevelTable::load((contentDir / LevelTable::kFile).string());
  for (int n = 1; n <= catalogue->table_.levelCount(); ++n) {
    const std::string origin = (contentDir / LevelFile::fileName(n)).string();
    LevelFile level =
        LevelFile::parse(DataDocument::readFile(origin), origin, catalogue->table_, n);
    auto it = catalogue->arenas_.find(level.arenaName);
    if (it == catalogue->arenas_.end()) {
      const std::string arenaPath = (contentDir / "arenas" / (level.arenaName + ".json")).string();
      std::vector<Arena> variants = Arena::parse(DataDocument::readFile(arenaPath), arenaPath);
      // Each variant copies the file's one name and parsing refuses an empty list, so front()
      // exists and speaks for all.
      if (variants.front().name != level.arenaName) {
        throw DataError(
            arenaPath, "name",
            "'" + DataError::excerpt(variants.front().name) + "' differs from the file name");
      }
      it = catalogue->arenas_.emplace(level.arenaName, std::move(variants)).first;
    }
    // Parsing has already refused a variant below 1, so only the top is tested: variant 3 of a
    // two-variant arena fails.
    if (level.variant > static_cast<int>(it->second.size())) {
      throw DataError(origin, "variant",
                      "arena '" + level.arenaName + "' has " + std::to_string(it->second.size()) +
                          " variants, not " + std::to_string(level.variant));
    }
    level.checkAgainst(it->second[static_cast<std::size_t>(level.variant - 1)], catalogue->table_,
                       origin);
    catalogue->levels_.push_back(std::move(level));
  }
  return catalogue;
}

const LevelCatalogue& LevelCatalogue::of(Game& game) {
  CatalogueHolder& holder = game.service<CatalogueHolder>();
  // If load throws, the holder stays empty and the next call tries again.
  if (!holder.catalogue) holder.catalogue = load(game.options().contentDir);
  return *holder.catalogue;
}

}  // namespace cp
