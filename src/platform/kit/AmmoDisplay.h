#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace cp::kit {

class CharacterMotor;

// Shows the ammunition of the motor's gun as "clip / reserve" (empty without a gun). The text
// is rewritten only when a number changes.
class AmmoDisplay : public Behaviour {
 public:
  Ref<CharacterMotor> motor;
  Ref<Text> text;  // none: the Text on this object

  void lateUpdate() override;

 private:
  int shownClip_ = -1;
  int shownReserve_ = -1;
  bool shownEmpty_ = false;
};

}  // namespace cp::kit
