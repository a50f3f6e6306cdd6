/*
 * Tracks which gun in the weapons list is held: equip activates that gun's object, deactivates the
 * others and hands it to the motor found on this object or above, if there is one.
 */
#include "platform/kit/Inventory.h"

#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Gun.h"

namespace cp::kit {

int Inventory::indexOf(const Gun& gun) const {
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    if (weapons[i].get() == &gun) return static_cast<int>(i);
  }
  return -1;
}

Gun* Inventory::equipped() const {
  if (equipped_ < 0 || equipped_ >= count()) return nullptr;
  return weapons[static_cast<std::size_t>(equipped_)].get();
}

bool Inventory::equip(int index) {
  if (index < 0 || index >= count()) return false;
  Gun* chosen = weapons[static_cast<std::size_t>(index)].get();
  // Checked before anything changes, so a bad index or an empty slot leaves the current gun in
  // hand.
  if (!chosen) return false;
  for (const Ref<Gun>& w : weapons) {
    Gun* gun = w.get();
    if (gun && gun != chosen) gun->gameObject().setActive(false);
  }
  chosen->gameObject().setActive(true);
  equipped_ = index;
  if (CharacterMotor* motor = gameObject().getComponentInParent<CharacterMotor>()) {
    motor->setGun(chosen);
  }
  return true;
}

}  // namespace cp::kit
