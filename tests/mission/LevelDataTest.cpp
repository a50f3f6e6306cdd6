/*
 * Checks the shipped level files, level table and arenas, and that damaged ones are refused with
 * an exact message. A fault test takes a shipped document, changes its JSON, parses the result and
 * compares the path and reason of the DataError. Faults between a level and its arena surface
 * later, in checkAgainst, so those tests change a copy of a level that has already loaded. The
 * expected messages quote figures of the shipped data, such as level 7's three steps, so a change
 * to that data or to the wording has to be made here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "menus/Catalogue.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelFile.h"
#include "mission/LevelTable.h"
#include "platform/data/DataDocument.h"

namespace cp {
namespace {

std::filesystem::path contentDir() {
  // The environment variable wins when it is set, but an empty value counts as not set.
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  // Three steps up from this source file, over mission and tests, lead to the project root that
  // holds data. The source tree must therefore still be in place when the tests run without the
  // variable.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

const LevelTable& table() {
  // Loaded on the first call and shared by the tests after that. It is const, so a test that needs
  // a damaged table parses one of its own.
  static const LevelTable t = LevelTable::load((contentDir() / LevelTable::kFile).string());
  return t;
}

nlohmann::json levelJson(int n) {
  // Read afresh on each call, so a test may damage the document without touching the next one.
  return nlohmann::json::parse(
      DataDocument::readFile((contentDir() / LevelFile::fileName(n)).string()));
}

TEST(LevelData, EveryLevelFileLoadsAndKeepsTheDesignRules) {
  const auto catalogue = LevelCatalogue::load(contentDir());
  ASSERT_EQ(catalogue->levelCount(), 30);
  // Starting from 0 lets level 1 pass the comparisons with a level before it.
  int previousSteps = 0;
  int previousEnemies = 0;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const LevelFile& level = catalogue->level(n);
    EXPECT_EQ(level.level, n);
    // The six kinds repeat in order: level 7 gives index 0 and so 'a', level 12 gives index 5 and
    // so 'f'.
    EXPECT_EQ(level.kind, "abcdef"[(n - 1) % 6]);
    // The budget stands both in the level's file and in the table, and the two must be changed
    // together.
    EXPECT_EQ(level.timeBudget, catalogue->table().row(n)->timeBudget);
    const int steps = static_cast<int>(level.steps.size());
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 6);
    EXPECT_GE(steps, previousSteps) << "steps never fall as the levels rise";
    previousSteps = steps;
    int enemies = 0;
    for (const auto& wave : level.waves) {
      EXPECT_GE(wave.size(), 2u);
      EXPECT_LE(wave.size(), 6u);
      enemies += static_cast<int>(wave.size());
    }
    // The number of enemies may fall by as many as 4 from one level to the next: after 12, 8 still
    // passes and 7 does not.
    EXPECT_GE(enemies, previousEnemies - 4) << "no level is much lighter than the one before";
    previousEnemies = enemies;
    // Kinds b and e carry a prison, levels 2, 5, 8 and so on; kinds c and f carry an ally, levels
    // 3, 6, 9 and so on. Both flags are checked on every level, so a prison or an ally where none
    // belongs fails too.
    const bool prison = level.kind == 'b' || level.kind == 'e';
    const bool ally = level.kind == 'c' || level.kind == 'f';
    EXPECT_EQ(level.hasPrison, prison);
    EXPECT_EQ(level.hasAlly, ally);
    if (prison) {
      EXPECT_GE(level.prison.civilians.size(), 2u);
      EXPECT_LE(level.prison.civilians.size(), 4u);
    }
    // Riflemen may stay the same between neighbouring levels but never get easier: health and
    // accuracy do not fall, and the pause between shots does not grow.
    if (n > 1) {
      const LevelFile& before = catalogue->level(n - 1);
      EXPECT_GE(level.stats(LevelFile::EnemyKind::rifleman).health,
                before.stats(LevelFile::EnemyKind::rifleman).health);
      EXPECT_GE(level.stats(LevelFile::EnemyKind::rifleman).accuracy,
                before.stats(LevelFile::EnemyKind::rifleman).accuracy);
      EXPECT_LE(level.stats(LevelFile::EnemyKind::rifleman).fireInterval,
                before.stats(LevelFile::EnemyKind::rifleman).fireInterval);
    }
  }
  // The steps above would pass if all levels were equal, so the last is also required to be
  // strictly harder than the first.
  EXPECT_GT(catalogue->level(30).stats(LevelFile::EnemyKind::rifleman).health,
            catalogue->level(1).stats(LevelFile::EnemyKind::rifleman).health);
}

// Enemies are shot down by a person, not worn down by a bot's perfect aim: the first level's
// fall to two body hits of the starter gun, no level's take more than six of the shop's
// hardest-hitting gun.
TEST(LevelData, EnemiesFallToAFewBodyHits) {
  const auto catalogue = LevelCatalogue::load(contentDir());
  const Catalogue shop = Catalogue::load(contentDir());
  ASSERT_FALSE(shop.guns.empty());
  float best = 0.f;
  // Searched over the whole shop, since the hardest-hitting gun need not be the last one listed.
  for (const GunDetails& gun : shop.guns) best = std::max(best, gun.hitDamage());
  for (int n = 1; n <= 30; ++n) {
    const LevelFile& level = catalogue->level(n);
    for (int k = 0; k < LevelFile::kEnemyKinds; ++k) {
      // A kind the level's file does not give has no figures of its own to judge.
      if (!level.hasEnemyKind[static_cast<std::size_t>(k)]) continue;
      const float health = level.enemies[static_cast<std::size_t>(k)].health;
      SCOPED_TRACE("level " + std::to_string(n) + " " +
                   LevelFile::kEnemyKindNames[static_cast<std::size_t>(k)]);
      // With a best gun of 60 damage an enemy could have at most 360 health.
      EXPECT_LE(health, 6.f * best);
      if (n == 1) {
        // The starter gun is taken to be the first in the shop, so the order of that list matters
        // to this check.
        EXPECT_LE(health, 2.f * shop.guns.front().hitDamage());
      }
    }
  }
}

TEST(LevelData, TableRowsAndTexts) {
  const LevelTable& t = table();
  ASSERT_EQ(t.levelCount(), 30);
  const LevelTable::Row* one = t.row(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->timeBudget, 150);
  EXPECT_EQ(one->headShotsRequired, 1);
  EXPECT_EQ(t.kindOf(*one).missionText,
            "March forward safely and eliminate all the enemies attacking you.");
  const LevelTable::Row* six = t.row(6);
  EXPECT_EQ(t.kindOf(*six).missionText,
            "Are you ready to tested with your sniper skills? Kill all the enemies.");
  EXPECT_EQ(t.row(26)->timeBudget, 550);
  // Levels are numbered from 1 to 30; just outside either end, row gives null and does not throw,
  // so callers have to check.
  EXPECT_EQ(t.row(0), nullptr);
  EXPECT_EQ(t.row(31), nullptr);

  // The seconds come in as a float but are printed as 125, without a decimal part.
  EXPECT_EQ(LevelTable::secondaryText(LevelTable::Objective::prisonLockAndTime, 0, 125.f),
            "* Kill all enemy soldiers in the area.\n ** Break the prison lock to free the "
            "civilians.\n *** Complete the mission within 125 seconds.");
  // The fewest digits that still read back as the same float. 0.1f is not exactly a tenth, and
  // printing it with more digits would show that.
  EXPECT_EQ(LevelTable::shortestFloat(125.f), "125");
  EXPECT_EQ(LevelTable::shortestFloat(0.1f), "0.1");
  EXPECT_EQ(LevelTable::shortestFloat(42.5f), "42.5");
}

// A valid level file with one fault put in; the error names the file, the field and the fault.
struct Fault {
  // Becomes the name of the test case, so it has to be unique and made of letters and digits.
  const char* name;
  // A plain function pointer, which a lambda converts to only if it captures nothing.
  void (*mutate)(nlohmann::json&);
  // The path of the field, a colon and the reason, as the test joins them; the file name is put in
  // front there.
  const char* message;
};

class LevelFileFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(LevelFileFaults, AreRejectedWithFileFieldAndReason) {
  // Level 7 is of the plain kind 'a', without prison or ally, so a case can add a part that does
  // not belong to it.
  nlohmann::json doc = levelJson(7);
  GetParam().mutate(doc);
  const std::string origin = "data/levels/level07.json";
  try {
    // dump writes the document on a single line. The origin is only a label for the message; no
    // file of that name is opened here.
    LevelFile::parse(doc.dump(), origin, table(), 7);
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file() + ": " + e.path() + ": " + e.reason(), origin + ": " + GetParam().message);
    EXPECT_GT(e.line(), 0) << "a fault in the text says where it is";
    // The place has to be in the readable text as well, not just in the error's fields.
    EXPECT_NE(std::string(e.what()).find("(line " + std::to_string(e.line()) + ", column "),
              std::string::npos)
        << e.what();
  }
}

// The figures in the messages are level 7's: three steps with three waves, and a budget of 300 in
// the table. Numbers are quoted as JSON prints them, so the whole number 0 stays 0 while the float
// 1e5 becomes 100000.0. Paths count from 0, so steps[1] is the second step. The last argument
// names each test after its fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFileFaults,
    ::testing::Values(
        Fault{"EmptyWave", [](nlohmann::json& d) { d["waves"][2] = nlohmann::json::array(); },
              "waves[2]: a wave needs at least one enemy"},
        Fault{"MissingField", [](nlohmann::json& d) { d["enemies"]["rifleman"].erase("accuracy"); },
              "enemies.rifleman.accuracy: is missing"},
        Fault{"StepWithoutMarker", [](nlohmann::json& d) { d["steps"][1].erase("marker"); },
              "steps[1]: a step needs a cover marker"},
        Fault{"BudgetOffTable", [](nlohmann::json& d) { d["timeBudget"] = 250; },
              "timeBudget: 250 disagrees with the level table (300)"},
        Fault{"KindOffTable", [](nlohmann::json& d) { d["kind"] = "b"; },
              "kind: 'b' disagrees with the level table ('a')"},
        Fault{"WaveCount", [](nlohmann::json& d) { d["waves"].erase(0); },
              "waves: one wave per step: 3 steps, 2 waves"},
        Fault{"WrongLevel", [](nlohmann::json& d) { d["level"] = 8; },
              "level: the file of level 7 says 8"},
        Fault{"BadVector",
              [](nlohmann::json& d) {
                // Two numbers in braces become a JSON list, one short of a position.
                d["start"]["position"] = {1, 2};
              },
              "start.position: must be a list of 3 numbers, got a list of 2 items"},
        Fault{"AccuracyRange",
              [](nlohmann::json& d) { d["enemies"]["rifleman"]["accuracy"] = 1.5; },
              "enemies.rifleman.accuracy: must be between 0 and 1, got 1.5"},
        Fault{"MisspeltEnemyCover",
              [](nlohmann::json& d) {
                // The cover is moved under a misspelt key, not just removed. An enemy may do
                // without cover, so the wrong key is the only sign that something was meant to be
                // there.
                d["waves"][1][0]["cuver"] = d["waves"][1][0]["cover"];
                d["waves"][1][0].erase("cover");
              },
              "waves[1][0].cuver: is not a known field"},
        Fault{"UnknownTopKey", [](nlohmann::json& d) { d["bonus"] = 5; },
              "bonus: is not a known field"},
        Fault{"UnknownKeyInAStepsCover",
              [](nlohmann::json& d) { d["steps"][0]["cover"][0]["colour"] = "red"; },
              "steps[0].cover[0].colour: is not a known field"},
        Fault{"UnknownEnemyKind", [](nlohmann::json& d) { d["waves"][0][0]["kind"] = "ninja"; },
              "waves[0][0].kind: 'ninja' is not an enemy kind (rifleman, sniper or rusher)"},
        Fault{"KindWithoutStats",
              [](nlohmann::json& d) {
                // Erasing a key that is not there does nothing, so the case holds whether or not
                // level 7 gives sniper figures.
                d["enemies"].erase("sniper");
                d["waves"][0][0]["kind"] = "sniper";
              },
              "waves[0][0].kind: enemies.sniper is not given"},
        Fault{"RiflemanStatsRequired", [](nlohmann::json& d) { d["enemies"].erase("rifleman"); },
              "enemies.rifleman: is missing"},
        Fault{"HidesButNeverRises",
              [](nlohmann::json& d) { d["enemies"]["rifleman"].erase("exposeTime"); },
              "enemies.rifleman.hideTime: a soldier who hides also comes up: give exposeTime too"},
        Fault{"SquadOfNone", [](nlohmann::json& d) { d["squad"]["upAtOnce"] = 0; },
              "squad.upAtOnce: must be between 1 and 6, got 0"},
        Fault{"RusherWithoutRun",
              [](nlohmann::json& d) {
                // The rusher is lent the rifleman's figures; otherwise the missing stats would be
                // a fault as well, and the case is about the missing run.
                d["enemies"]["rusher"] = d["enemies"]["rifleman"];
                d["waves"][0][0]["kind"] = "rusher";
              },
              "waves[0][0].rushTo: is missing"},
        Fault{"RunForARifleman",
              [](nlohmann::json& d) {
                d["waves"][0][0]["rushTo"] = {0, 0, 5};
              },
              "waves[0][0].rushTo: only a rusher runs in"},
        Fault{"BulletSpongeEnemy",
              [](nlohmann::json& d) { d["enemies"]["rifleman"]["health"] = 6400; },
              "enemies.rifleman.health: must be between 1 and 1000, got 6400"},
        Fault{"UnknownEnemyStat", [](nlohmann::json& d) { d["enemies"]["rifleman"]["sight"] = 40; },
              "enemies.rifleman.sight: is not a known field"},
        Fault{"VariantZero", [](nlohmann::json& d) { d["variant"] = 0; },
              "variant: must be between 1 and 99, got 0"},
        Fault{"FarOffCover", [](nlohmann::json& d) { d["steps"][0]["cover"][0]["size"][0] = 1e5; },
              "steps[0].cover[0].size[0]: must be between -500 and 500, got 100000.0"},
        Fault{"PrisonOnWrongKind",
              [](nlohmann::json& d) { d["prison"] = nlohmann::json::object(); },
              "prison: only levels with the prison-lock objective have a prison"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelData, PrisonAndAllyLevelsNeedTheirParts) {
  nlohmann::json two = levelJson(2);
  // Level 2 ships with two civilians, the fewest allowed, so taking one away is enough to break
  // the rule.
  two["prison"]["civilians"].erase(0);
  EXPECT_THROW(
      {
        try {
          LevelFile::parse(two.dump(), "level02.json", table(), 2);
        } catch (const DataError& e) {
          EXPECT_EQ(e.path() + ": " + e.reason(),
                    "prison.civilians: a prison holds 2 to 4 civilians, got 1");
          // Passed on after the message has been compared, because EXPECT_THROW has to see the
          // exception itself.
          throw;
        }
      },
      DataError);
  nlohmann::json three = levelJson(3);
  // The level's kind calls for an ally, so leaving the part out is a fault and does not give a
  // level without one.
  three.erase("ally");
  EXPECT_THROW(LevelFile::parse(three.dump(), "level03.json", table(), 3), DataError);
}

// How the ally fights is the level's: read with the same ranges as the enemies' figures.
TEST(LevelData, TheAllysFightingFiguresComeFromItsLevel) {
  nlohmann::json three = levelJson(3);
  // Set here to figures the test knows, which shows that they are read from the file.
  three["ally"]["damage"] = 15;
  three["ally"]["sight"] = 70;
  const LevelFile level = LevelFile::parse(three.dump(), "level03.json", table(), 3);
  EXPECT_FLOAT_EQ(level.ally.damage, 15.f);
  EXPECT_FLOAT_EQ(level.ally.sight, 70.f);
  // Left as shipped and compared with the JSON, so tuning level 3 does not break the test.
  EXPECT_FLOAT_EQ(level.ally.fireInterval, levelJson(3)["ally"]["fireInterval"].get<float>());
  const std::pair<const char*, const char*> faults[] = {
      {"accuracy", "ally.accuracy: must be between 0 and 1, got 1.5"},
      {"accuracyAtRange", "ally.accuracyAtRange: must be between 0 and 1, got 1.5"},
  };
  for (const auto& [key, expected] : faults) {
    nlohmann::json bad = levelJson(3);
    bad["ally"][key] = 1.5;
    try {
      LevelFile::parse(bad.dump(), "level03.json", table(), 3);
      // ADD_FAILURE records the failure and goes on to the next key, where FAIL would leave the
      // test.
      ADD_FAILURE() << key << " accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.path() + ": " + e.reason(), expected);
    }
  }
  nlohmann::json missing = levelJson(3);
  // The interval has no default to fall back on, unlike fields that a level may leave out.
  missing["ally"].erase("fireInterval");
  EXPECT_THROW(LevelFile::parse(missing.dump(), "level03.json", table(), 3), DataError);
}

// The overwatch partner's route: a spot per wave, each read like any other place of the level
// and held to the arena.
TEST(LevelData, TheAllysRouteHasASpotPerWaveOnTheArena) {
  const auto catalogue = LevelCatalogue::load(contentDir());
  // Steps of 6 from 3 visit the levels of kind 'c': 3, 9, 15, 21 and 27. Kind 'f' has an ally too,
  // but level 6 below shows him without a route.
  for (int n = 3; n <= 30; n += 6) {
    const LevelFile& level = catalogue->level(n);
    EXPECT_EQ(level.ally.route.size(), level.waves.size()) << "level " << n;
  }
  EXPECT_TRUE(catalogue->level(6).ally.route.empty()) << "the sniper test's ally holds his spot";

  // Each change is made to a fresh copy of level 9. Removing the spot at index 1 leaves 2 spots
  // for 3 waves, and a side of exactly 0 is already too small.
  const std::pair<void (*)(nlohmann::json&), const char*> faults[] = {
      {[](nlohmann::json& d) { d["ally"]["route"].erase(1); },
       "ally.route: one spot per wave: 3 waves, got 2 spots"},
      {[](nlohmann::json& d) { d["ally"]["route"][2].erase("position"); },
       "ally.route[2].position: is missing"},
      {[](nlohmann::json& d) { d["ally"]["route"][1]["cover"]["size"][1] = 0; },
       "ally.route[1].cover.size: every side must be above 0"},
      {[](nlohmann::json& d) { d["ally"]["route"][0]["run"] = true; },
       "ally.route[0].run: is not a known field"},
  };
  for (const auto& [mutate, expected] : faults) {
    nlohmann::json doc = levelJson(9);
    // The first message and the index route[2] both count on three waves. If the level is
    // redesigned, this stops the test with a clear reason.
    ASSERT_EQ(doc["waves"].size(), 3u);
    mutate(doc);
    try {
      LevelFile::parse(doc.dump(), "level09.json", table(), 9);
      ADD_FAILURE() << expected << ": accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.path() + ": " + e.reason(), expected);
    }
  }

  // A copy, changed after it has been parsed: the figures are valid by themselves, and only the
  // comparison with the arena can find the fault.
  LevelFile level = catalogue->level(9);
  level.ally.route[1].pose.position = {11.f, 0.f, 30.f};  // inside the sniper's building
  try {
    level.checkAgainst(catalogue->arenaOf(level), catalogue->table(), "level09.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    // The whole message is compared, and it has no line or column: the fault was found in the
    // loaded level, not in its text.
    EXPECT_STREQ(e.what(),
                 "level09.json: ally.route[1].position: inside blocks[4] of arena 'overwatch' "
                 "variant 2");
  }
}

// A soldier who ducks behind his cover must come up where the player can answer him: a wall
// between his raised head and the player's cover is refused, naming the soldier.
TEST(LevelData, ADuckingSoldierOutOfSightWhenUpIsRejected) {
  const auto catalogue = LevelCatalogue::load(contentDir());
  LevelFile level = catalogue->level(7);
  std::size_t j = 0;
  while (j < level.waves[1].size() && !level.ducks(level.waves[1][j])) ++j;
  // The search ends at the size of the wave if nobody ducks, and the index would then be out of
  // range below.
  ASSERT_LT(j, level.waves[1].size()) << "wave 1 of level 7 has a soldier who ducks";
  const LevelFile::Enemy& e = level.waves[1][j];
  // The untouched level has to pass first; otherwise the refusal further down might have another
  // cause than the wall.
  ASSERT_NO_THROW(
      level.checkAgainst(catalogue->arenaOf(level), catalogue->table(), "level07.json"));
  // A wall halfway between, taller than anyone.
  const glm::vec3 eye = level.steps[1].marker.position + glm::vec3(0.f, table().body().eye, 0.f);
  LevelBox wall;
  // The midpoint of the line from the player's eye to the soldier. For an eye at 1.6 and a soldier
  // at 0 the centre is 0.8 high, and with 8 of height the wall reaches from -3.2 to 4.8, across
  // any line between them.
  wall.center = (eye + e.pose.position) * 0.5f;
  wall.size = {0.4f, 8.f, 0.4f};
  // The wall is handed in as the cover of a soldier in another wave, so the check must count
  // covers beyond the ducking soldier's own wave.
  level.waves[0][0].cover = wall;
  // The box and the flag are separate fields, and both have to be set for the level to have this
  // cover.
  level.waves[0][0].hasCover = true;
  try {
    level.checkAgainst(catalogue->arenaOf(level), catalogue->table(), "level07.json");
    FAIL() << "accepted";
  } catch (const DataError& err) {
    // Uses the index that was found, so reordering the soldiers of the wave does not break the
    // expected text.
    EXPECT_STREQ(err.what(), ("level07.json: waves[1][" + std::to_string(j) +
                              "].position: ducks behind his cover but, up, is not in sight of "
                              "steps[1].marker")
                                 .c_str());
  }
}

TEST(LevelData, MarkersOffTheArenaAndBrokenJsonAreRejected) {
  const auto catalogue = LevelCatalogue::load(contentDir());
  LevelFile level = catalogue->level(4);
  // Only x is moved, far beyond the arena's floors.
  level.steps[1].marker.position.x = 500.f;
  try {
    level.checkAgainst(catalogue->arenaOf(level), catalogue->table(), "level04.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(),
                 "level04.json: steps[1].marker.position: not on a floor of arena "
                 "'yard' variant 1");
  }
  // Assigning another level drops the marker moved above, so the next check meets only its own
  // fault.
  level = catalogue->level(3);
  level.waves[0][0].pose.position = {-10.f, 0.f, 20.f};  // under the sniper's rooftop
  try {
    level.checkAgainst(catalogue->arenaOf(level), catalogue->table(), "level03.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(),
                 "level03.json: waves[0][0].position: inside blocks[4] of arena 'overwatch' "
                 "variant 1");
  }
  try {
    // The text breaks off after its twelfth byte: the brace is 1, "level" runs from 2 to 8, the
    // colon is 9, the space 10, the 4 is 11 and the comma 12.
    LevelFile::parse("{\"level\": 4,", "level04.json", table(), 4);
    FAIL() << "accepted";
  } catch (const DataError& e) {
    // Finding the words at position 0 is a test of how the message starts. What follows is the
    // JSON library's own wording and is left open.
    EXPECT_EQ(std::string(e.what()).rfind("level04.json: not valid JSON: ", 0), 0u) << e.what();
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.column(), 12) << "the last byte read, after which a key was due";
  }
}

// The port beside the valley is another place: its variant carries colours of its own, read
// with the same checks as the arena's.
TEST(LevelData, AVariantMayCarryColoursOfItsOwn) {
  const std::string file = (contentDir() / "arenas" / "valley.json").string();
  nlohmann::json doc = nlohmann::json::parse(DataDocument::readFile(file));
  // The test rests on this layout: the first variant takes the arena's look and the second brings
  // its own.
  ASSERT_FALSE(doc["variants"][0].contains("look"));
  ASSERT_TRUE(doc["variants"][1].contains("look"));
  // Parsing gives one Arena per variant, in the order of the file.
  const std::vector<Arena> arenas = Arena::parse(doc.dump(), "valley.json");
  ASSERT_EQ(arenas.size(), 2u);
  // The green part, index 1 in the file's list, is compared with the JSON itself, so the colours
  // can be changed freely.
  EXPECT_FLOAT_EQ(arenas[0].look.floor.g, doc["look"]["floor"][1].get<float>());
  EXPECT_FLOAT_EQ(arenas[1].look.floor.g, doc["variants"][1]["look"]["floor"][1].get<float>());
  EXPECT_NE(arenas[0].look.floor, arenas[1].look.floor);
  // The error has to name the variant's own look and not the arena's, which has a wall colour too.
  doc["variants"][1]["look"]["wall"][0] = 2;
  try {
    Arena::parse(doc.dump(), "valley.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.path() + ": " + e.reason(),
              "variants[1].look.wall[0]: must be between 0 and 1, got 2");
  }
}

// Every place names what its ground, buildings and covers are made of; a variant that is
// another place may name its own, and a name the game has no texture for is refused.
TEST(LevelData, AnArenaNamesItsSurfacesAndAVariantMayNameItsOwn) {
  const std::string file = (contentDir() / "arenas" / "valley.json").string();
  nlohmann::json doc = nlohmann::json::parse(DataDocument::readFile(file));
  const std::vector<Arena> arenas = Arena::parse(doc.dump(), "valley.json");
  ASSERT_EQ(arenas.size(), 2u);
  EXPECT_EQ(arenas[0].look.floorSurface, Shape::Surface::Grass);
  EXPECT_EQ(arenas[1].look.floorSurface, Shape::Surface::Concrete);
  EXPECT_EQ(arenas[1].look.wallSurface, Shape::Surface::CorrugatedIron);
  // What a variant leaves out it takes from the arena.
  doc["variants"][1]["look"].erase("coverSurface");
  // With its own entry gone, the second variant has to follow the value just given to the arena.
  doc["look"]["coverSurface"] = "metal";
  EXPECT_EQ(Arena::parse(doc.dump(), "valley.json")[1].look.coverSurface, Shape::Surface::Metal);
  // Left out everywhere, a surface is plain: the colour alone.
  doc["look"].erase("coverSurface");
  EXPECT_EQ(Arena::parse(doc.dump(), "valley.json")[1].look.coverSurface, Shape::Surface::Plain);

  // concrete is on the list but "Concrete" is not: names are matched with their case.
  for (const char* bad : {"marble", "Concrete", ""}) {
    doc["look"]["wallSurface"] = bad;
    try {
      Arena::parse(doc.dump(), "valley.json");
      FAIL() << "accepted " << bad;
    } catch (const DataError& e) {
      EXPECT_EQ(e.path() + ": " + e.reason(),
                "look.wallSurface: unknown surface \"" + std::string(bad) +
                    "\" (one of plain, concrete, sand, grass, brick, wood, metal, "
                    "corrugatedIron)");
    }
  }
  // A number in place of a name is refused too; here only the type of the error is checked.
  doc["look"]["wallSurface"] = 3;
  EXPECT_THROW(Arena::parse(doc.dump(), "valley.json"), DataError);

  // Every place the game ships is built of something.
  for (const auto& entry : std::filesystem::directory_iterator(contentDir() / "arenas")) {
    // Whatever lies in the folder is parsed, so a new arena is covered without being added here,
    // and it must name all three of its surfaces.
    for (const Arena& a : Arena::parse(DataDocument::readFile(entry.path().string()),
                                       entry.path().filename().string())) {
      for (const Shape::Surface s :
           {a.look.floorSurface, a.look.wallSurface, a.look.coverSurface}) {
        // Plain is what an omitted surface turns into, so this is how a forgotten one shows up.
        EXPECT_NE(s, Shape::Surface::Plain) << a.name << " variant " << a.variant;
      }
    }
  }
}

TEST(LevelData, ArenaAndTableRefuseUnknownKeys) {
  nlohmann::json arena =
      nlohmann::json::parse(DataDocument::readFile(contentDir() / "arenas" / "street.json"));
  // The floor stays complete and valid; the extra key alone has to be enough for a refusal, or a
  // typing slip would go unnoticed.
  arena["variants"][0]["floors"][0]["hieght"] = 1;
  try {
    Arena::parse(arena.dump(), "street.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.path() + ": " + e.reason(), "variants[0].floors[0].hieght: is not a known field");
  }
  // Read again, since the misspelt key is still in the document and would be a second fault in it.
  arena = nlohmann::json::parse(DataDocument::readFile(contentDir() / "arenas" / "street.json"));
  arena["variants"][0]["floors"][0]["max"][0] =
      1e6;  // the navigation mesh would cover a million metres
  try {
    Arena::parse(arena.dump(), "street.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.path() + ": " + e.reason(),
              "variants[0].floors[0].max[0]: must be between -500 and 500, got 1000000.0");
  }
  nlohmann::json doc =
      nlohmann::json::parse(DataDocument::readFile(contentDir() / LevelTable::kFile));
  // Index 3 is the row of level 4. Assigning to a key that is not there adds it, so the real
  // timeBudget stays beside the misspelt one.
  doc["levels"][3]["timeBudjet"] = 100;
  try {
    LevelTable::parse(doc.dump(), "table.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.path() + ": " + e.reason(), "levels[3].timeBudjet: is not a known field");
  }
}

// Each arena has its own sky, read from its look; a look without one keeps the plain day sky,
// and a colour out of range is refused where it stands.
TEST(LevelData, ArenasHaveTheirOwnSky) {
  std::vector<glm::vec3> tops;
  for (const char* name : {"street", "prison", "overwatch", "yard", "town", "valley"}) {
    const std::string file = (contentDir() / "arenas" / (std::string(name) + ".json")).string();
    // Only the first variant of each arena is compared.
    const Arena arena = Arena::parse(DataDocument::readFile(file), file).front();
    // Each sky is held against those before it, so the six arenas make 15 pairs and no two may
    // share a top colour.
    for (const glm::vec3& seen : tops) EXPECT_NE(seen, arena.look.skyTop) << name;
    tops.push_back(arena.look.skyTop);
    EXPECT_NE(arena.look.skyHorizon, arena.look.skyTop) << name << ": a gradient, not a wall";
  }
  // The valley's second variant is another place, the port, under its own sky.
  const std::string valley = (contentDir() / "arenas" / "valley.json").string();
  const std::vector<Arena> valleys = Arena::parse(DataDocument::readFile(valley), valley);
  ASSERT_EQ(valleys.size(), 2u);
  EXPECT_NE(valleys[1].look.skyHorizon, valleys[0].look.skyHorizon);
  nlohmann::json arena =
      nlohmann::json::parse(DataDocument::readFile(contentDir() / "arenas" / "prison.json"));
  // Both colours are taken out and compared with a default Look, so the test does not repeat what
  // the day sky's colours are.
  arena["look"].erase("skyTop");
  arena["look"].erase("skyHorizon");
  const Arena plain = Arena::parse(arena.dump(), "prison.json").front();
  EXPECT_EQ(plain.look.skyTop, Arena::Look{}.skyTop);
  EXPECT_EQ(plain.look.skyHorizon, Arena::Look{}.skyHorizon);
  // Only the green part is out of range, which is why the error points at index 1.
  arena["look"]["skyHorizon"] = {0.5, 1.5, 0.5};
  try {
    Arena::parse(arena.dump(), "prison.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.path() + ": " + e.reason(), "look.skyHorizon[1]: must be between 0 and 1, got 1.5");
  }
}

// The platforms a variant names are blocks of its own, each named once; the sniper levels'
// rooftops and the towers of the elevated enemies are among them, the houses are not.
TEST(LevelData, PlatformsNameTheTowersAndRooftops) {
  const auto read = [](const char* name) {
    const std::string file = (contentDir() / "arenas" / (std::string(name) + ".json")).string();
    return Arena::parse(DataDocument::readFile(file), file);
  };
  for (const Arena& a : read("overwatch")) {
    ASSERT_FALSE(a.platforms.empty());
    // The rooftop: the longest block with a floor on its top at the sniper's height.
    int roof = -1;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
      const LevelBox& b = a.blocks[i];
      // A block standing on the ground has its top at twice its centre's height, so a centre at 3
      // gives 6. Doubling a float is exact, which allows the plain comparison. Among blocks of
      // that height the one longest along z is kept.
      if (b.center.y * 2.f == 6.f && (roof < 0 || b.size.z > a.blocks[roof].size.z)) {
        roof = static_cast<int>(i);
      }
    }
    EXPECT_TRUE(a.isPlatform(roof)) << a.variant;
  }
  // An empty list is valid: an arena need not name any platform.
  for (const Arena& a : read("town")) EXPECT_TRUE(a.platforms.empty()) << "houses, not towers";

  nlohmann::json arena =
      nlohmann::json::parse(DataDocument::readFile(contentDir() / "arenas" / "yard.json"));
  // Counted from the file, so adding blocks to the yard does not break the expected limits.
  const std::size_t blocks = arena["variants"][0]["blocks"].size();
  struct Row {
    nlohmann::json platforms;
    std::string expected;
  };
  // The number of blocks is one past the last index: with 5 blocks, 4 is the highest allowed. A
  // repeated block is reported at its second mention. The message for -1 is given only up to the
  // lower limit.
  const Row rows[] = {
      {{0, blocks},
       "variants[0].platforms[1]: must be between 0 and " + std::to_string(blocks - 1)},
      {{3, 3}, "variants[0].platforms[1]: names a block already listed"},
      {{-1}, "variants[0].platforms[0]: must be between 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    // Replaces the whole list, so nothing of the row before is left over.
    arena["variants"][0]["platforms"] = row.platforms;
    try {
      Arena::parse(arena.dump(), "yard.json");
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      // Compares only the beginning of the message, as the rows leave out what follows, such as
      // the value that was found.
      EXPECT_EQ((e.path() + ": " + e.reason()).rfind(row.expected, 0), 0u)
          << e.path() << ": " << e.reason();
    }
  }
}

TEST(LevelData, TableFaults) {
  // Kept as text, so the second fault starts from an undamaged table again.
  const std::string good = DataDocument::readFile((contentDir() / LevelTable::kFile).string());
  nlohmann::json doc = nlohmann::json::parse(good);
  // Gives level 2, a prison level, a count of headshots. Only the refusal is checked here, not its
  // wording.
  doc["levels"][1]["headShotsRequired"] = 2;
  EXPECT_THROW(LevelTable::parse(doc.dump(), "table.json"), DataError);
  doc = nlohmann::json::parse(good);
  // The fifth row claims to be level 6. The row's place decides its number, so the error expects
  // 5.
  doc["levels"][4]["level"] = 6;
  try {
    LevelTable::parse(doc.dump(), "table.json");
    FAIL();
  } catch (const DataError& e) {
    EXPECT_EQ(e.path() + ": " + e.reason(),
              "levels[4].level: levels must run 1, 2, 3, ... in order; expected 5, got 6");
  }
}

// The enemy kinds and the body measures come from the table too; a bad entry is refused where
// it stands, with its line.
struct TableFault {
  // The fields work as those of Fault: a unique test name, a change without captures, and the path
  // with its reason.
  const char* name;
  void (*mutate)(nlohmann::json&);
  const char* message;
};

class TableEnemyFaults : public ::testing::TestWithParam<TableFault> {};

TEST_P(TableEnemyFaults, AreRejectedWithFileFieldLineAndReason) {
  nlohmann::json doc =
      nlohmann::json::parse(DataDocument::readFile(contentDir() / LevelTable::kFile));
  GetParam().mutate(doc);
  try {
    // Written with an indent of 2, so the table spreads over many lines as a file kept by hand
    // would.
    LevelTable::parse(doc.dump(2), "levels/table.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file() + ": " + e.path() + ": " + e.reason(),
              std::string("levels/table.json: ") + GetParam().message);
    EXPECT_GT(e.line(), 0) << "a fault in the text says where it is";
  }
}

// The list has a fixed order, so index 0 is the rifleman, 1 the sniper and 2 the rusher, and
// swapping two is a fault even if both are complete. A gun is given by its place in the shop or by
// the one word "heaviest".
INSTANTIATE_TEST_SUITE_P(
    Cases, TableEnemyFaults,
    ::testing::Values(
        TableFault{"KindsOutOfOrder",
                   [](nlohmann::json& d) { std::swap(d["enemyKinds"][0], d["enemyKinds"][1]); },
                   "enemyKinds[0].kind: 'sniper' where the list has the rifleman (rifleman, "
                   "sniper, rusher in that order)"},
        TableFault{"AKindMissing", [](nlohmann::json& d) { d["enemyKinds"].erase(2); },
                   "enemyKinds: lists the 3 kinds of enemy (rifleman, sniper, rusher), got 2"},
        TableFault{"NoGun", [](nlohmann::json& d) { d["enemyKinds"][2].erase("gun"); },
                   "enemyKinds[2].gun: is missing"},
        TableFault{"GunByAName", [](nlohmann::json& d) { d["enemyKinds"][1]["gun"] = "lightest"; },
                   "enemyKinds[1].gun: 'lightest' is not a gun: its place in the shop (1 the "
                   "first) or \"heaviest\""},
        TableFault{"GunZero", [](nlohmann::json& d) { d["enemyKinds"][0]["gun"] = 0; },
                   "enemyKinds[0].gun: must be between 1 and 99, got 0"},
        TableFault{"ReactionOfNone",
                   [](nlohmann::json& d) { d["enemyKinds"][1]["reactionTime"] = 0; },
                   "enemyKinds[1].reactionTime: must be between 0.05 and 10, got 0"},
        TableFault{"MisspeltFalloff",
                   [](nlohmann::json& d) {
                     // The value moves to a misspelt key. This field is required, so the error
                     // names the missing field and not the unknown one, unlike a misspelt cover in
                     // a level.
                     auto& rusher = d["enemyKinds"][2];
                     rusher["accuracyAtRnage"] = rusher["accuracyAtRange"];
                     rusher.erase("accuracyAtRange");
                   },
                   "enemyKinds[2].accuracyAtRange: is missing"},
        TableFault{"UnknownKindField", [](nlohmann::json& d) { d["enemyKinds"][0]["armour"] = 2; },
                   "enemyKinds[0].armour: is not a known field"},
        TableFault{"HeadBiggerThanTheBody",
                   [](nlohmann::json& d) {
                     // A head of radius 0.3 is 0.6 across, exactly as tall as this body, and being
                     // equal is already refused.
                     d["body"]["height"] = 0.6;
                     d["body"]["headRadius"] = 0.3;
                   },
                   "body.headRadius: a head is smaller than a body"},
        TableFault{"NoHead", [](nlohmann::json& d) { d["body"].erase("head"); },
                   "body.head: is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped kinds: the sniper slow to fire and steady at range with the heaviest gun, the
// rusher with a lighter one than the rifleman's.
TEST(LevelData, TheEnemyKindsOfTheTable) {
  const LevelTable& t = table();
  const auto& rifleman = t.enemy(LevelFile::EnemyKind::rifleman);
  const auto& sniper = t.enemy(LevelFile::EnemyKind::sniper);
  const auto& rusher = t.enemy(LevelFile::EnemyKind::rusher);
  // The sniper's gun is given by this flag and not by a number, so only the other two kinds are
  // compared by number below.
  EXPECT_TRUE(sniper.heaviestGun);
  // gun is a place in the shop, so "lighter" means listed earlier; sorting the shop differently
  // would change what this says.
  EXPECT_LT(rusher.gun, rifleman.gun) << "the rusher travels light";
  EXPECT_FALSE(rifleman.heaviestGun);
  EXPECT_GT(sniper.accuracyAtRange, rifleman.accuracyAtRange);
  EXPECT_GT(sniper.reactionTime, 0.f);
  // The table refuses a reaction time of 0, since the lowest it takes is 0.05. A 0 here therefore
  // means that the rifleman's entry gives none.
  EXPECT_EQ(rifleman.reactionTime, 0.f) << "the kit's own";
  // The eye sits below the head's measure, and that below the full height, with no two of them
  // equal.
  EXPECT_LT(t.body().eye, t.body().head);
  EXPECT_LT(t.body().head, t.body().height);
}

}  // namespace
}  // namespace cp
