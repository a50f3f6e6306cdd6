#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/HudVisibility.h"
#include "platform/ui/Image.h"

namespace cp::kit {

class CharacterMotor;
class Health;

// The HUD bar of the enemy the player is aiming at: the Health behind the object the motor's
// aim rests on (or a Health set directly in `health`), shown while it is a living other
// character and hidden otherwise.
class EnemyHealthDisplay : public Behaviour {
 public:
  Ref<CharacterMotor> motor;
  Ref<Health> health;  // a fixed target; none: whatever the motor aims at
  Ref<Image> fill;
  float Value = 0.f;

  EnemyHealthDisplay() = default;
  EnemyHealthDisplay(const EnemyHealthDisplay& other);
  ~EnemyHealthDisplay() override = default;

  bool shown() const { return visibility_.shown(); }
  // The Health shown this frame, if any.
  Health* shownHealth() const { return shown_.get(); }

  void lateUpdate() override;

 private:
  HudVisibility visibility_;
  Ref<Health> shown_;
};

}  // namespace cp::kit
