#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/PlayerController.h"

namespace cp {

// On a character that holds a gun outside the player's own set-up (the ally soldiers): equips
// the gun chosen in gun selection each time the character comes in, and freezes its animation
// when it goes.
class EnablePlayerGun : public Behaviour {
 public:
  void onEnable() override;
  void onDisable() override;

 private:
  Ref<kit::PlayerController> thirdPersonController;
  Ref<kit::Inventory> _inventory;
};

}  // namespace cp
