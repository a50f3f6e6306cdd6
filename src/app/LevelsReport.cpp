/*
 * Plays levels with the bot in headless games and prints one JSON line a level, joining layout
 * figures with the outcome of the runs. A first game, on a save of its own, supplies the level
 * catalogue and the bounds of the range. The runs then become jobs that worker threads draw from a
 * shared counter, each writing to a result slot no other job touches. Printing starts once all the
 * jobs have stopped, so the lines come in level order whichever run ends first.
 */
#include "app/LevelsReport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Bot.h"
#include "app/BotMission.h"
#include "app/Runner.h"
#include "app/ThrowawaySave.h"
#include "menus/Catalogue.h"
#include "menus/MenuPilot.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelGeometry.h"
#include "mission/LevelRoute.h"
#include "platform/nav/NavMesh.h"
#include "results/GameOver.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp::app {

namespace {

// The game keeps its data under the save's path, so callers declare the save first and the game,
// destroyed in reverse order, goes before it. The game handed back has already run one frame.
std::unique_ptr<Game> freshGame(const ThrowawaySave& save, const RunOptions& options) {
  GameOptions go;
  go.dataDir = save.path();
  go.contentDir = contentDirectory();
  go.seed = options.seed;
  go.headless = true;
  auto game = std::make_unique<Game>(go);
  game->log().setSink([](std::string_view) {});
  prepareGame(*game);
  game->engine().step(options.step);
  return game;
}

// Data figures as the files give them, not as a float widens to a double.
double centimetres(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

struct Played {
  BotMission::Result result;
  int stars = 0;
};

// Stars come from the game's live constants, so call this before the same game plays another
// level. A level not cleared keeps 0 stars.
Played finish(Game& game, const BotMission::Result& result) {
  Played p{result, 0};
  if (result.gameState == GameConstantLocal::GameState::LevelCleared) {
    p.stars = GameOver::starsFor(game.constants());
  }
  return p;
}

nlohmann::ordered_json sideJson(const Played& p, int budget) {
  const BotMission::Result& r = p.result;
  const double used = std::round((budget - r.timeLeft) * 10.0) / 10.0;
  // Multiplying by 1000.0 first makes the division a floating one: 2 hits in 3 shots give 666.67,
  // rounded to 667, so 0.667. With no shots the rate is 0, not 0 divided by 0.
  const double hitRate =
      r.shots > 0 ? std::round(1000.0 * r.shotsOnTarget / r.shots) / 1000.0 : 0.0;
  return {{"gameState", toString(r.gameState)},
          {"timeUsed", used},
          {"life", r.lifeAtEnd},
          {"allyLife", r.allyLifeAtEnd},
          {"shots", r.shots},
          {"hitRate", hitRate},
          {"stars", p.stars}};
}

// The campaign a player would have had: every level from the first, through the menus, buying
// the best gun the cash allows; the levels from `first` are the ones reported.
std::vector<Played> playCampaign(const RunOptions& options, int first, int last) {
  const ThrowawaySave save("report");
  std::unique_ptr<Game> campaign = freshGame(save, options);
  std::vector<Played> played;
  Engine& engine = campaign->engine();
  MenuPilot pilot(*campaign, [&](int frames) {
    for (int i = 0; i < frames; ++i) engine.step(options.step);
  });
  for (int level = 1; level <= last; ++level) {
    BotMission::Result result;
    // With 3 stored under kUnlockLevel, level 4 goes through the menus and level 5 does not, nor
    // is the pilot asked to reach it. When either test fails the level is played directly, which
    // keeps one result for each level.
    if (level <= campaign->settings().get(keys::kUnlockLevel) + 1 && pilot.toMission(level)) {
      Bot bot(*campaign);
      result = BotMission::playCurrent(*campaign, bot, options.step);
    } else {
      result = BotMission::play(*campaign, level, options.step);
    }
    if (level >= first) played.push_back(finish(*campaign, result));
  }
  return played;
}

// One level with the gun a new player starts with, on a save of its own: a mission's fight
// depends on the level, the gun and the seed, not on what was played before it.
Played playWithStarterGun(const RunOptions& options, int level) {
  const ThrowawaySave save("report");
  std::unique_ptr<Game> starter = freshGame(save, options);
  return finish(*starter, BotMission::play(*starter, level, options.step));
}

// Runs every job on the machine's cores, the first job (the longest) on a thread of its own
// from the start; the first failure is rethrown once all have stopped.
void runSideBySide(std::vector<std::function<void()>>& jobs) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers = std::min<std::size_t>(jobs.size(), cores);
  std::atomic<std::size_t> next{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto work = [&] {
    // next++ hands each index to one worker only. With 3 jobs and 2 workers, 0 and 1 go first,
    // whoever ends sooner takes 2, and the later reads of 3 and 4 end both loops.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      try {
        jobs[i]();
      } catch (...) {
        // An exception that left a thread's function would end the whole process, so it is kept
        // here and the worker takes the next job. Two workers can fail at once, hence the lock.
        const std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  // The joins come before `failure` is read and before the locals the threads use by reference go
  // away.
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

int levelsReport(const RunOptions& options, std::ostream& out) {
  return levelsReport(options, out, ReportSeries::Both);
}

int levelsReport(const RunOptions& options, std::ostream& out, ReportSeries series) {
  try {
    const ThrowawaySave tableSave("report");
    std::unique_ptr<Game> table = freshGame(tableSave, options);
    const LevelCatalogue& levels = LevelCatalogue::of(*table);
    const int maxLevels = levels.levelCount();
    const int first = options.levels ? options.levels->first : 1;
    const int last = options.levels ? options.levels->second : maxLevels;
    // Refusing first > last also keeps the count below at 1 or more, so its cast to an unsigned
    // type cannot wrap.
    if (first < 1 || last > maxLevels || first > last) {
      std::cerr << "coverpoint: --levels must lie within 1-" << maxLevels << '\n';
      return 2;
    }
    const bool campaignToo = series != ReportSeries::StarterGun;
    const bool starterToo = series != ReportSeries::Campaign;

    const auto count = static_cast<std::size_t>(last - first + 1);
    std::vector<Played> withCampaignGun;
    // Sized before any job starts: the threads write to separate elements, and the vector must not
    // grow under them.
    std::vector<Played> withStarterGun(starterToo ? count : 0);
    std::vector<std::function<void()>> jobs;
    if (campaignToo) {
      jobs.emplace_back([&] { withCampaignGun = playCampaign(options, first, last); });
    }
    if (starterToo) {
      // The last levels are the longest fights: started first, they do not finish alone.
      for (int level = last; level >= first; --level) {
        // `level` is copied because the loop has moved on by the time the job runs; the rest can
        // be references, since runSideBySide returns only after its threads have joined.
        jobs.emplace_back([&, level] {
          withStarterGun[static_cast<std::size_t>(level - first)] =
              playWithStarterGun(options, level);
        });
      }
    }
    // A failed run is rethrown here, so no line is printed unless all the runs succeeded.
    runSideBySide(jobs);

    for (int level = first; level <= last; ++level) {
      const LevelFile& lf = levels.level(level);
      const Arena& arena = levels.arenaOf(lf);
      nlohmann::ordered_json covers = nlohmann::ordered_json::array();
      for (const LevelFile::Step& s : lf.steps) {
        const glm::vec3 p = s.marker.position;
        covers.push_back({centimetres(p.x), centimetres(p.y), centimetres(p.z)});
      }
      int enemies = 0;
      for (const auto& w : lf.waves) enemies += static_cast<int>(w.size());
      double pathLength = 0.0;
      const nav::NavMeshBuildResult mesh =
          nav::NavMesh::build(LevelGeometry::navGeometry(lf, arena, glm::vec3(0.f)));
      // Without a mesh the path length stays 0 and the line is still printed.
      if (mesh) pathLength = LevelRoute::walk(lf, *mesh.mesh, glm::vec3(0.f)).length;
      const std::size_t i = static_cast<std::size_t>(level - first);
      nlohmann::ordered_json line = {
          {"level", level},         {"kind", std::string(1, lf.kind)},
          {"arena", lf.arenaName},  {"variant", lf.variant},
          {"enemies", enemies},     {"waves", lf.waves.size()},
          {"covers", covers},       {"pathLength", std::round(pathLength * 10.0) / 10.0},
          {"budget", lf.timeBudget}};
      // The vector of a series that was not played is empty, so `i` may index it only under its
      // flag.
      if (campaignToo) line["bot"] = sideJson(withCampaignGun[i], lf.timeBudget);
      if (starterToo) line["starterGun"] = sideJson(withStarterGun[i], lf.timeBudget);
      out << line.dump() << std::endl;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "coverpoint: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace cp::app
