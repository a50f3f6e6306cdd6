#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace cp {

// The balance bar: cash, medic kits and grenades as bare numbers, and a way to the store.
class SetLowerBarValues : public Behaviour {
 public:
  Ref<Text> currentCash;
  Ref<Text> currentMedicx;
  Ref<Text> currentGrenade;

  void update() override;
  void OnClickStore();
};

}  // namespace cp
