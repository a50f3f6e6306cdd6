/*
 * Reads the level table from JSON into body measures, enemy kinds, mission kinds and one row per
 * level, and words the objectives shown for a mission. Loading runs from load through parse to
 * read, which fills a single table section by section. A value that breaks a rule is reported
 * through the field that holds it, so the error points at the place in the data. The lookups at
 * the end rely on the order and uniqueness enforced while reading.
 */
#include "mission/LevelTable.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/data/DataDocument.h"

namespace cp {

namespace {

// The name must match exactly, case included. No return follows the last line, so this relies on
// fail not returning.
LevelTable::Objective objectiveNamed(const DataField& field) {
  const std::string name = field.asString();
  if (name == "headShotsAndHealth") return LevelTable::Objective::headShotsAndHealth;
  if (name == "headShotsAndAllyHealth") return LevelTable::Objective::headShotsAndAllyHealth;
  if (name == "prisonLockAndTime") return LevelTable::Objective::prisonLockAndTime;
  field.fail("unknown objective '" + DataError::excerpt(name) +
             "' (headShotsAndHealth, headShotsAndAllyHealth or prisonLockAndTime)");
}

bool hasHeadShots(LevelTable::Objective o) { return o != LevelTable::Objective::prisonLockAndTime; }

}  // namespace

// Gives the fewest digits that read back as the same float: 90 becomes "90", where std::to_string
// would give "90.000000". to_chars writes no terminating zero, so the string's end is taken from
// result.ptr.
std::string LevelTable::shortestFloat(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Each objective uses just one of the two figures: headShots for the head-shot kinds, timeFigure
// for the prison kind. The other is ignored.
std::string LevelTable::secondaryText(Objective objective, int headShots, float timeFigure) {
  switch (objective) {
    case Objective::headShotsAndHealth:
      return "* Kill all enemy soldiers in the area.\n ** Take at least " +
             std::to_string(headShots) +
             " head shot.\n *** Complete the mission with 50% or more health.";
    case Objective::headShotsAndAllyHealth:
      return "* Take at least " + std::to_string(headShots) +
             " head shot.\n ** Kill all the enemy soldiers.\n *** Complete the mission with 50% or "
             "more Ally health.";
    case Objective::prisonLockAndTime:
      return "* Kill all enemy soldiers in the area.\n ** Break the prison lock to free the "
             "civilians.\n *** Complete the mission within " +
             shortestFloat(timeFigure) + " seconds.";
  }
  return {};
}

LevelTable LevelTable::load(const std::string& path) {
  return parse(DataDocument::readFile(path), path);
}

LevelTable LevelTable::parse(std::string_view text, const std::string& origin) {
  return DataDocument::read(text, origin, [](const DataField& top) { return read(top); });
}

LevelTable LevelTable::read(const DataField& top) {
  LevelTable table;
  table.body_ = readBody(top["body"]);
  table.readEnemies(top["enemyKinds"]);
  table.readKinds(top["kinds"]);
  // Must come after readKinds, since each row's letter is looked up among the kinds already read.
  table.readRows(top["levels"]);
  return table;
}

LevelTable::Body LevelTable::readBody(const DataField& f) {
  Body body;
  body.eye = f["eye"].asFloatIn(0.5f, 3.f);
  body.head = f["head"].asFloatIn(0.5f, 3.f);
  body.height = f["height"].asFloatIn(0.5f, 3.f);
  body.headRadius = f["headRadius"].asFloatIn(0.02f, 0.5f);
  // The two ranges alone would let through a radius of 0.5 with a height of 1, a head as tall as
  // the whole body.
  if (body.headRadius * 2.f >= body.height) f["headRadius"].fail("a head is smaller than a body");
  body.duckKeeps = f["duckKeeps"].asFloatIn(0.1f, 1.f);
  return body;
}

void LevelTable::readEnemies(const DataField& kinds) {
  // Checked before the loop, so that i stays a valid index into enemies_.
  if (kinds.size() != enemies_.size()) {
    kinds.fail("lists the " + std::to_string(enemies_.size()) +
               " kinds of enemy (rifleman, sniper, rusher), got " + std::to_string(kinds.size()));
  }
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const DataField k = kinds.at(i);
    const std::string name = k["kind"].asString();
    // The names stand in the order of LevelFile::EnemyKind, so holding the list to it lets an
    // entry's place serve as its kind.
    if (name != LevelFile::kEnemyKindNames[i]) {
      k["kind"].fail("'" + DataError::excerpt(name) + "' where the list has the " +
                     LevelFile::kEnemyKindNames[i] + " (rifleman, sniper, rusher in that order)");
    }
    Enemy& enemy = enemies_[i];
    enemy.accuracyAtRange = k["accuracyAtRange"].asFloatIn(0.f, 1.f);
    enemy.reactionTime = k.floatOr("reactionTime", 0.f, 0.05f, 10.f);
    const DataField gun = k["gun"];
    // The field may be a string or a number, so its JSON type is tested before either is read.
    if (gun.json().is_string()) {
      if (gun.asString() != "heaviest") {
        gun.fail("'" + DataError::excerpt(gun.asString()) +
                 "' is not a gun: its place in the shop (1 the first) or \"heaviest\"");
      }
      enemy.heaviestGun = true;
    } else {
      // The file counts guns from 1 and the table from 0: 1 is stored as 0, 99 as 98.
      enemy.gun = gun.asIntIn(1, 99) - 1;
    }
  }
}

void LevelTable::readKinds(const DataField& kinds) {
  std::set<char> seen;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const DataField k = kinds.at(i);
    const std::string letter = k["kind"].asString();
    if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'z') {
      k["kind"].fail("must be one small letter");
    }
    // insert reports false for a letter already in the set. A second entry would be unreachable,
    // as kindOf stops at the first match.
    if (!seen.insert(letter[0]).second) k["kind"].fail("kind '" + letter + "' given twice");
    Kind kind;
    kind.kind = letter[0];
    kind.missionText = k["missionText"].asString();
    if (kind.missionText.empty()) k["missionText"].fail("must not be empty");
    kind.objective = objectiveNamed(k["objective"]);
    kinds_.push_back(std::move(kind));
  }
  if (kinds_.empty()) kinds.fail("needs at least one kind");
}

void LevelTable::readRows(const DataField& levels) {
  if (levels.size() == 0) levels.fail("needs at least one level");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const DataField l = levels.at(i);
    Row row;
    row.level = l["level"].asInt();
    // row() finds a level by its place, so the entry at index 0 must be level 1, the next level 2,
    // with no gaps or repeats.
    if (row.level != static_cast<int>(i) + 1) {
      l["level"].fail("levels must run 1, 2, 3, ... in order; expected " + std::to_string(i + 1) +
                      ", got " + std::to_string(row.level));
    }
    const std::string letter = l["kind"].asString();
    // The length is tested first, so "ab" is refused even when 'a' is a kind. This has to precede
    // kindOf, which falls back to the first kind for a letter it can't find.
    const bool known =
        letter.size() == 1 &&
        std::any_of(kinds_.begin(), kinds_.end(), [&](auto& k) { return k.kind == letter[0]; });
    if (!known) l["kind"].fail("unknown kind '" + DataError::excerpt(letter) + "'");
    row.kind = letter[0];
    row.timeBudget = l["timeBudget"].asIntIn(1, 3600);
    const Kind& kind = kindOf(row);
    if (hasHeadShots(kind.objective)) {
      row.headShotsRequired = l["headShotsRequired"].asIntIn(1, 100);
    } else {
      // A head-shot count on a prison level is refused rather than ignored, so the file can't
      // state a goal the mission doesn't have.
      if (l.has("headShotsRequired")) {
        l["headShotsRequired"].fail("kind '" + letter + "' has no head-shot objective");
      }
      // A budget equal to the margin is refused too, as it would leave zero seconds for the
      // objective.
      if (row.timeBudget <= kTimeObjectiveMargin) {
        l["timeBudget"].fail("must exceed " + shortestFloat(kTimeObjectiveMargin) +
                             " seconds: the time objective is the budget less that");
      }
    }
    rows_.push_back(row);
  }
}

const LevelTable::Row* LevelTable::row(int level) const {
  // Levels count from 1, so 0, negative numbers and those past the last row give null, which
  // callers must check for.
  if (level < 1 || level > levelCount()) return nullptr;
  return &rows_[static_cast<std::size_t>(level - 1)];
}

const LevelTable::Kind& LevelTable::kindOf(const Row& row) const {
  for (const Kind& k : kinds_) {
    if (k.kind == row.kind) return k;
  }
  return kinds_.front();  // rows are checked against the kinds when parsed
}

}  // namespace cp
