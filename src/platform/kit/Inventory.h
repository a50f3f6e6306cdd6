#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cp::kit {

class Gun;

// The character's weapon entries, in order: gun objects under the character, inactive until
// equipped. Equipping one switches the others off and hands it to the character's motor.
class Inventory : public Component {
 public:
  std::vector<Ref<Gun>> weapons;

  // False (and nothing changes) for an index outside the list or a missing gun.
  bool equip(int index);
  bool equip(const Gun& gun) { return equip(indexOf(gun)); }
  int indexOf(const Gun& gun) const;
  int equippedIndex() const { return equipped_; }
  Gun* equipped() const;
  int count() const { return static_cast<int>(weapons.size()); }

 private:
  int equipped_ = -1;
};

}  // namespace cp::kit
