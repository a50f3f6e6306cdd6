#pragma once

#include <iosfwd>

namespace cp::app {

struct RunOptions;

// `coverpoint levels report`: plays each level of options.levels (all by default) with the
// bot twice, on throwaway saves (never the player's): once on a campaign played from level 1,
// with the gun its cash bought, and once with the starter gun. Prints one JSON line a level:
// its layout (kind, arena, variant, enemies, waves, covers, path length, budget) and how each
// run went (end state, time used, life and the ally's in percent, shots, hit rate, stars).
// The starter-gun runs are independent of each other and of the campaign, so they are played
// side by side on the machine's cores while the campaign plays; the lines are the same as when
// every run is played in turn.
int levelsReport(const RunOptions& options, std::ostream& out);

// Which runs a report plays: both (what the command prints), or one of the two series, whose
// lines then carry only "bot" (the campaign) or only "starterGun".
enum class ReportSeries { Both, Campaign, StarterGun };
int levelsReport(const RunOptions& options, std::ostream& out, ReportSeries series);

}  // namespace cp::app
