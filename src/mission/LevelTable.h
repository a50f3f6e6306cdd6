#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

class DataField;

// The level table: every level's kind, time budget and head-shot figure, and each kind's
// mission text and secondary objective. Read from data/levels/table.json.
class LevelTable {
 public:
  static constexpr std::string_view kFile = "levels/table.json";
  // The time objective asks for the budget less this many seconds.
  static constexpr float kTimeObjectiveMargin = 75.f;

  enum class Objective { headShotsAndHealth, headShotsAndAllyHealth, prisonLockAndTime };

  struct Kind {
    char kind = 'a';
    std::string missionText;
    Objective objective = Objective::headShotsAndHealth;
  };

  struct Row {
    int level = 0;
    char kind = 'a';
    int timeBudget = 0;
    int headShotsRequired = 0;  // 0 where the kind's objective has no head shots
  };

  // Parses and checks the table; `origin` names the text in errors. Throws DataError.
  static LevelTable parse(std::string_view text, const std::string& origin);
  static LevelTable read(const DataField& top);
  static LevelTable load(const std::string& path);

  // The row of a level, or none for a number without one.
  const Row* row(int level) const;
  const Kind& kindOf(const Row& row) const;
  int levelCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<Kind>& kinds() const { return kinds_; }

  // The secondary objectives as the objective panel shows them.
  static std::string secondaryText(Objective objective, int headShots, float timeFigure);
  // A float in its shortest decimal form: 125.0 gives "125", 0.1 gives "0.1".
  static std::string shortestFloat(float value);

 private:
  std::vector<Kind> kinds_;
  std::vector<Row> rows_;
};

}  // namespace cp
