#pragma once

#include <filesystem>
#include <string>

namespace cp {
class LevelCatalogue;
struct Catalogue;
}  // namespace cp

namespace cp::app {

// `coverpoint levels map N FILE.png`: the level seen from straight above, to scale: the arena's
// floors (raised ones lighter) and buildings, the player's covers and the enemies', the cover
// path along the navigation mesh (cyan, covers numbered in order, the start in white), the
// enemies by kind in their uniforms' colours, a shade brighter (rifleman red-brown, sniper
// maroon, rusher orange; ringed when elevated, with their wave's number; a rusher's run
// dashed), the prisoners (yellow, dashed to where they run), the lock (ringed gold) and the ally
// (ringed blue). `shop` holds the figures the enemies wear. False with a reason when the file
// cannot be written.
bool writeLevelMap(const LevelCatalogue& levels, const Catalogue& shop, int n,
                   const std::filesystem::path& file, std::string& error);

}  // namespace cp::app
