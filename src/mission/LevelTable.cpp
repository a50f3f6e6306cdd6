/*
 * Turns the level table's text into checked kinds and rows, and words the secondary objectives.
 * `load` reads a file and hands it to `parse`, which passes the document's top field to `read`.
 * Kinds are read before levels, because each row's checks depend on the objective of its kind.
 * Lookups by level number and by kind rely on those checks instead of repeating them.
 */
#include "mission/LevelTable.h"

#include <charconv>
#include <set>

#include "platform/data/DataDocument.h"

namespace cp {

namespace {

// Nothing is returned after the last line, so this relies on `fail` throwing.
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

std::string LevelTable::shortestFloat(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // `to_chars` writes no terminating zero, so the string is cut at the returned end. The shortest
  // form of a float needs far fewer than 32 characters, so the conversion cannot run out of room.
  return std::string(buffer, result.ptr);
}

// Each objective uses just one of the two figures. `timeFigure` is printed as passed, with no
// margin taken off here: 125 reads "within 125 seconds".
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
  // Reached only by a value outside the enumerators.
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

  const DataField kinds = top["kinds"];
  std::set<char> seen;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const DataField k = kinds.at(i);
    const std::string letter = k["kind"].asString();
    if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'z') {
      k["kind"].fail("must be one small letter");
    }
    // `insert` reports false for a letter already present. The same set later tells which kinds a
    // level may name.
    if (!seen.insert(letter[0]).second) k["kind"].fail("kind '" + letter + "' given twice");
    Kind kind;
    kind.kind = letter[0];
    kind.missionText = k["missionText"].asString();
    if (kind.missionText.empty()) k["missionText"].fail("must not be empty");
    kind.objective = objectiveNamed(k["objective"]);
    table.kinds_.push_back(std::move(kind));
  }
  if (table.kinds_.empty()) kinds.fail("needs at least one kind");

  const DataField levels = top["levels"];
  if (levels.size() == 0) levels.fail("needs at least one level");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const DataField l = levels.at(i);
    Row row;
    row.level = l["level"].asInt();
    // `row` finds a level by its position, so numbers must have no gaps or repeats: the third
    // entry, at index 2, must say 3.
    if (row.level != static_cast<int>(i) + 1) {
      l["level"].fail("levels must run 1, 2, 3, ... in order; expected " + std::to_string(i + 1) +
                      ", got " + std::to_string(row.level));
    }
    const std::string letter = l["kind"].asString();
    // The length is tested first, so an empty string never has its first letter looked up.
    if (letter.size() != 1 || !seen.count(letter[0])) {
      l["kind"].fail("unknown kind '" + DataError::excerpt(letter) + "'");
    }
    row.kind = letter[0];
    row.timeBudget = l["timeBudget"].asIntIn(1, 3600);
    // Safe to ask only now: the letter has just been found among the kinds.
    const Kind& kind = table.kindOf(row);
    if (hasHeadShots(kind.objective)) {
      row.headShotsRequired = l["headShotsRequired"].asIntIn(1, 100);
    } else {
      // A figure that would have no effect is refused rather than ignored.
      if (l.has("headShotsRequired")) {
        l["headShotsRequired"].fail("kind '" + letter + "' has no head-shot objective");
      }
      // Keeps the time objective above zero: a budget of 75 is refused, while 76 leaves 1 second.
      if (row.timeBudget <= kTimeObjectiveMargin) {
        l["timeBudget"].fail("must exceed " + shortestFloat(kTimeObjectiveMargin) +
                             " seconds: the time objective is the budget less that");
      }
    }
    table.rows_.push_back(row);
  }
  return table;
}

const LevelTable::Row* LevelTable::row(int level) const {
  // Levels count from 1 and the vector from 0, so with 10 rows level 10 is index 9, and 0 or 11
  // gives null.
  if (level < 1 || level > levelCount()) return nullptr;
  return &rows_[static_cast<std::size_t>(level - 1)];
}

const LevelTable::Kind& LevelTable::kindOf(const Row& row) const {
  for (const Kind& k : kinds_) {
    if (k.kind == row.kind) return k;
  }
  // `front` needs at least one kind, which `read` guarantees for the tables it returns.
  return kinds_.front();  // rows are checked against the kinds when parsed
}

}  // namespace cp
