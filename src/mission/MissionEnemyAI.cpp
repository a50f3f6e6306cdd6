/*
 * Permits a shot only when neither the character's own hold nor the shared gate forbids it.
 */
#include "mission/MissionEnemyAI.h"

#include "state/Game.h"

namespace cp {

bool MissionEnemyAI::mayFire() {
  return !holdFire && Game::of(*this).constants().OnliFireWhenPlayerIsNotMoving;
}

}  // namespace cp
