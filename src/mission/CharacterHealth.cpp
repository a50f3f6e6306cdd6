#include "mission/CharacterHealth.h"

#include "mission/GamePlay.h"
#include "mission/PrisonDoorHandler.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/ui/Animator.h"
#include "state/Game.h"

namespace cp {

void CharacterHealth::awake() { GP = GamePlay::current(Game::of(*this)); }

GamePlay* CharacterHealth::gamePlay() {
  // Health components built before the controller woke look it up on first need.
  if (!GP) GP = GamePlay::current(Game::of(*this));
  return GP.get();
}

void CharacterHealth::Deal(float amount, bool isHead) {
  applyDamage(amount);
  if (health > 0.f) return;
  // A hit on a body that is already down must not count its death again: only the hit that
  // kills runs the role's rules.
  if (!killMotorIfDepleted()) return;
  onDeathByRole(isHead);
}

void CharacterHealth::onDeathByRole(bool isHead) {
  GameConstantLocal& state = Game::of(*this).constants();
  if (IsPlayer) {
    log("Player Killed");
    state._playerKilled = true;
  } else if (IsAlly) {
    state._allyKilled = true;
  } else if (IsEnemy) {
    invoke(&CharacterHealth::SetParentToNull, kLeaveWaveDelay);
    engine().destroy(gameObject(), kEnemyDestroyDelay);
    ++state.killsCount;
    GamePlay* gp = gamePlay();
    if (isHead) {
      ++state.headshotCount;
      if (gp) gp->PlayHeadshotAnimation();
    }
    if (gp) {
      gp->UpdateKillsCount();
      gp->PlayKillCue();
    }
  } else if (IsCivilian) {
    state._civilianKilled = true;
  } else if (IsPrisonDoor) {
    state._prisonDoorUnlocked = true;
    if (auto* handler = gameObject().getComponentInParent<PrisonDoorHandler>()) {
      if (Animator* door = handler->prisonDoor.get()) door->setEnabled(true);
      handler->invoke(&PrisonDoorHandler::SetPrisonDoorOpening, kPrisonDoorOpeningDelay);
    }
  }
}

void CharacterHealth::SetParentToNull() {
  transform().setParent(nullptr);
  GameConstantLocal& state = Game::of(*this).constants();
  if (state.lastEnemyCount >= 1) --state.lastEnemyCount;
}

}  // namespace cp
