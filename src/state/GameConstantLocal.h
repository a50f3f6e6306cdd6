#pragma once

namespace cp {

// The state the scenes hand to each other within a run: the level being played, the mission's
// counters and end flags, the objectives it set up and how it ended. One per Game, never
// stored, never reset by a scene load.
struct GameConstantLocal {
  enum class GameState : int {
    none = 0,
    LevelCleared = 1,
    LevelFailed = 2,
    TimesUp = 3,
    AllyKilled = 4,
    CivilianKilled = 5,
  };

  int LevelNo = 30;
  int MaxLevels = 30;
  int killsCount = 0;
  int headshotCount = 0;
  int lastEnemyCount = 0;
  int BackFromStoreScene = 0;
  int lifeAtEnd = 0;
  int allyLifeAtEnd = 0;
  int timeAtEnd = 0;
  bool OnliFireWhenPlayerIsNotMoving = false;
  bool _playerKilled = false;
  bool _allyKilled = false;
  bool _levelCleared = false;
  bool _timeUP = false;
  bool _civilianKilled = false;
  bool _prisonDoorUnlocked = false;
  int HeadShotsRequired = 0;
  float CompleterInGivenTimeRequired = 0.f;
  bool HealthMoreThen50Required = false;
  bool BreakPrisonLockRequired = false;
  bool AllyHealthMoreThen50Required = false;
  GameState gameState = GameState::none;

  // The mission-start reset, in the order a mission start clears the fields. LevelNo,
  // MaxLevels, BackFromStoreScene and OnliFireWhenPlayerIsNotMoving are left alone.
  void resetForMissionStart();
};

const char* toString(GameConstantLocal::GameState state);

}  // namespace cp
