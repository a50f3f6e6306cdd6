#pragma once

#include <iosfwd>

namespace cp::app {

struct RunOptions;

// `coverpoint levels report`: plays each level of options.levels (all by default) with the
// bot twice, on throwaway saves (never the player's): once on a campaign played from level 1,
// with the gun its cash bought, and once with the starter gun. Prints one JSON line a level:
// its layout (kind, arena, variant, enemies, waves, covers, path length, budget) and how each
// run went (end state, time used, life and the ally's in percent, shots, hit rate, stars).
int levelsReport(const RunOptions& options, std::ostream& out);

}  // namespace cp::app
