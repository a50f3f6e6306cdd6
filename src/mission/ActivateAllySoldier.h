#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp {

// Brings in the ally soldier that matches the character the player chose: on the sniper
// levels the player takes the sniper and the chosen character fights below.
class ActivateAllySoldier : public Behaviour {
 public:
  // In the order of the character list.
  std::vector<Ref<GameObject>> AllyManager;
  void start() override;
  // The entry switched on (after a range mend), or -1 before start.
  int chosen() const { return chosen_; }

 private:
  int chosen_ = -1;
};

}  // namespace cp
