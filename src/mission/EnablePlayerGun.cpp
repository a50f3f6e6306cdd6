/*
 * Reads the saved gun choice when the component is enabled and equips it through the player
 * controller if there is one, else straight on the inventory.
 */
#include "mission/EnablePlayerGun.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Animator.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void EnablePlayerGun::onEnable() {
  thirdPersonController = gameObject().getComponent<kit::PlayerController>();
  _inventory = gameObject().getComponent<kit::Inventory>();
  kit::Inventory* inventory = _inventory.get();
  if (!inventory || inventory->count() == 0) return;
  // The setting counts guns from 1 and the inventory from 0: a saved 3 gives index 2, and a saved
  // 0 gives -1, which falls back to gun 1.
  int index = Game::of(*this).settings().get(keys::kGunSelected) - 1;
  if (index < 0 || index >= inventory->count()) {
    log("GunSelected " + std::to_string(index + 1) + " is not in the inventory of " +
        gameObject().name() + "; using gun 1");
    index = 0;
  }
  if (kit::PlayerController* controller = thirdPersonController.get()) {
    controller->equipWeapon(index);
  } else {
    // A soldier without the player's controls still holds the chosen gun.
    inventory->equip(index);
  }
}

void EnablePlayerGun::onDisable() {
  if (auto* animator = gameObject().getComponent<Animator>()) animator->setEnabled(false);
}

}  // namespace cp
