#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/HudVisibility.h"
#include "platform/ui/Image.h"

namespace cp::kit {

class Health;

// A bar showing the health of a target object. It updates in lateUpdate, after the frame's
// hits and moves: Value = health / maxHealth, the fill image follows, then onBarUpdate runs
// for the game's own display rules.
//
// With hideWhenTargetMissingOrDead, a bar whose target is missing, has no Health, is at 0 or
// has a dead motor is hidden (its images switched off) and updates nothing, hook included.
class HealthBar : public Behaviour {
 public:
  Ref<GameObject> target;
  float Value = 1.f;
  bool hideWhenTargetMissingOrDead = true;
  Ref<Image> fill;

  HealthBar() = default;
  HealthBar(const HealthBar& other);
  ~HealthBar() override = default;

  bool shown() const { return visibility_.shown(); }
  // The target's Health: on the target, else below it, else above it.
  Health* targetHealth();

  void lateUpdate() override;

 protected:
  // Runs after Value (and the fill) were set, on a bar shown this frame.
  virtual void onBarUpdate() {}
  virtual void onShownChanged(bool shown) { (void)shown; }

 private:
  HudVisibility visibility_;
  Ref<Health> health_;
  const GameObject* resolvedFor_ = nullptr;  // identity only, never dereferenced
};

}  // namespace cp::kit
