#include "mission/MissionEnemyAI.h"

#include "state/Game.h"

namespace cp {

bool MissionEnemyAI::mayFire() { return Game::of(*this).constants().OnliFireWhenPlayerIsNotMoving; }

}  // namespace cp
