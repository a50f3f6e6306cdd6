// A level file: parsed against the shipped level table, then checked against its arena. Only
// DataError may come out; anything else (another exception, a crash) is a fault.
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "FuzzData.h"
#include "mission/LevelFile.h"
#include "mission/LevelTable.h"
#include "platform/data/DataDocument.h"

namespace {

struct Shipped {
  cp::LevelTable table;
  std::map<std::string, std::vector<cp::Arena>> arenas;  // every variant, by the file's name
};

const Shipped& shipped() {
  static const Shipped s = [] {
    Shipped out;
    const auto dir = cp::fuzz::contentDir();
    out.table = cp::LevelTable::load((dir / cp::LevelTable::kFile).string());
    for (const auto& entry : std::filesystem::directory_iterator(dir / "arenas")) {
      const auto& file = entry.path();
      out.arenas.emplace(file.stem().string(),
                         cp::Arena::parse(cp::DataDocument::readFile(file), file.string()));
    }
    return out;
  }();
  return s;
}

// The level the text says it is, when it says one the table has: the mismatch check is the
// first the loader makes, and a fixed guess would stop nearly every input there.
int claimedLevel(std::string_view text) {
  try {
    const cp::DataDocument doc(text, "level.json");
    const auto level = doc.root().find("level");
    if (level && level->json().is_number_integer()) return level->asIntIn(1, 30);
  } catch (const cp::DataError&) {
  }
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view text = cp::fuzz::textOf(data, size);
  const Shipped& s = shipped();
  try {
    const cp::LevelFile level =
        cp::LevelFile::parse(text, "level.json", s.table, claimedLevel(text));
    const auto it = s.arenas.find(level.arenaName);
    if (it != s.arenas.end() && level.variant >= 1 &&
        level.variant <= static_cast<int>(it->second.size())) {
      level.checkAgainst(it->second[static_cast<std::size_t>(level.variant - 1)], s.table,
                         "level.json");
    }
  } catch (const cp::DataError&) {
  }
  return 0;
}
