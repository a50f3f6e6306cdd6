#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mission/LevelFile.h"

namespace cp {

class DataField;

// The level table: every level's kind, time budget and head-shot figure, and each kind's
// mission text and secondary objective; how each kind of enemy fights whatever the level; the
// body measures the levels' sight checks use. Read from data/levels/table.json, which
// scripts/levels.py reads too, so the levels it lays out are checked as the game checks them.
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

  // One kind of enemy as every level has him; his figures for health, damage and the like are
  // each level's own (LevelFile::EnemyStats). He is dressed as the catalogue's figure of his
  // kind's name, in its colours: the missions, the title screen and the level map alike.
  struct Enemy {
    // The share of his accuracy he keeps at the far end of his range.
    float accuracyAtRange = 0.f;
    // Seconds from first seeing a target to the first shot; 0: the kit's own.
    float reactionTime = 0.f;
    // The shop's gun he carries: `gun` from the front (0 the first), or the last and heaviest.
    int gun = 0;
    bool heaviestGun = false;
  };

  // Heights over the feet, in metres; the table gives every one.
  struct Body {
    float eye = 0.f;   // the player's eye over his marker, for the sight checks
    float head = 0.f;  // a standing enemy's head, for the sight checks
    // An enemy's figure: how tall he stands and his head's radius.
    float height = 0.f;
    float headRadius = 0.f;
    float duckKeeps = 0.f;  // the share of his head's height a ducking enemy keeps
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
  const Enemy& enemy(LevelFile::EnemyKind kind) const {
    return enemies_[static_cast<std::size_t>(kind)];
  }
  const Body& body() const { return body_; }

  // The secondary objectives as the objective panel shows them.
  static std::string secondaryText(Objective objective, int headShots, float timeFigure);
  // A float in its shortest decimal form: 125.0 gives "125", 0.1 gives "0.1".
  static std::string shortestFloat(float value);

 private:
  static Body readBody(const DataField& field);
  void readEnemies(const DataField& field);
  void readKinds(const DataField& field);
  void readRows(const DataField& field);

  std::vector<Kind> kinds_;
  std::vector<Row> rows_;
  std::array<Enemy, LevelFile::kEnemyKinds> enemies_{};
  Body body_;
};

}  // namespace cp
