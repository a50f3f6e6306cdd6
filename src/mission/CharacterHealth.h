#pragma once

#include "platform/engine/Ref.h"
#include "platform/kit/Health.h"

namespace cp {

class GamePlay;

// The kit's health component with the game's damage and death rules: each death of a character
// says what it means for the mission by the character's role (the player, the ally, an enemy,
// a civilian, the prison lock). A character has one role.
class CharacterHealth : public kit::Health {
 public:
  static constexpr float kLeaveWaveDelay = 2.f;
  static constexpr float kEnemyDestroyDelay = 4.f;
  static constexpr float kPrisonDoorOpeningDelay = 1.5f;

  bool IsEnemy = false;
  bool IsPlayer = false;
  bool IsAlly = false;
  bool IsCivilian = false;
  bool IsPrisonDoor = false;

  void awake() override;
  void Deal(float amount, bool isHead) override;
  // Takes a dead enemy out of its wave.
  void SetParentToNull();

 private:
  GamePlay* gamePlay();
  void onDeathByRole(bool isHead);

  Ref<GamePlay> GP;
};

}  // namespace cp
