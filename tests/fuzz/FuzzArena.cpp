// An arena file (every variant in it), and the queries the level checks make of what it holds.
#include "FuzzData.h"
#include "mission/LevelFile.h"
#include "platform/data/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  try {
    for (const cp::Arena& arena : cp::Arena::parse(cp::fuzz::textOf(data, size), "arena.json")) {
      for (const cp::Arena::Floor& f : arena.floors) {
        const glm::vec3 middle{(f.minX + f.maxX) * 0.5f, f.y, (f.minZ + f.maxZ) * 0.5f};
        (void)arena.onFloor(middle);
        (void)arena.blockAt(middle);
      }
    }
  } catch (const cp::DataError&) {
  }
  return 0;
}
