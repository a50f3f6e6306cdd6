/*
 * Clears one mission's results and objectives before the next, and names the end states for text
 * output.
 */
#include "state/GameConstantLocal.h"

namespace cp {

void GameConstantLocal::resetForMissionStart() {
  killsCount = 0;
  headshotCount = 0;
  lastEnemyCount = 0;
  _allyKilled = false;
  _civilianKilled = false;
  _playerKilled = false;
  _levelCleared = false;
  _timeUP = false;
  _prisonDoorUnlocked = false;
  lifeAtEnd = 0;
  allyLifeAtEnd = 0;
  timeAtEnd = 0;
  gameState = GameState::none;
  // Objectives are cleared too, so a mission that sets none does not inherit the previous one's.
  HeadShotsRequired = 0;
  CompleterInGivenTimeRequired = 0.f;
  HealthMoreThen50Required = false;
  BreakPrisonLockRequired = false;
  AllyHealthMoreThen50Required = false;
}

const char* toString(GameConstantLocal::GameState state) {
  // Without a default label, compilers can warn about an unhandled enumerator; a value outside the
  // enum falls through to "none".
  switch (state) {
    case GameConstantLocal::GameState::none:
      return "none";
    case GameConstantLocal::GameState::LevelCleared:
      return "LevelCleared";
    case GameConstantLocal::GameState::LevelFailed:
      return "LevelFailed";
    case GameConstantLocal::GameState::TimesUp:
      return "TimesUp";
    case GameConstantLocal::GameState::AllyKilled:
      return "AllyKilled";
    case GameConstantLocal::GameState::CivilianKilled:
      return "CivilianKilled";
  }
  return "none";
}

}  // namespace cp
