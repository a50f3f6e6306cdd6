/*
 * Each late update looks up the target's Health, then either hides the bar or copies the health
 * fraction into Value and the fill. The lookup is cached per target. HudVisibility reports whether
 * the state flipped, so onShownChanged runs only on a change.
 */
#include "platform/kit/HealthBar.h"

#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Health.h"

namespace cp::kit {

HealthBar::HealthBar(const HealthBar& other)
    : Behaviour(other),
      target(other.target),
      Value(other.Value),
      hideWhenTargetMissingOrDead(other.hideWhenTargetMissingOrDead),
      fill(other.fill) {}

Health* HealthBar::targetHealth() {
  GameObject* t = target.get();
  if (!t) {
    resolvedFor_ = nullptr;
    health_ = nullptr;
    return nullptr;
  }
  // While health_ is null the search repeats on each call, so a Health added later is still found.
  if (t != resolvedFor_ || !health_) {
    resolvedFor_ = t;
    Health* h = t->getComponent<Health>();
    if (!h) h = t->getComponentInChildren<Health>(true);
    if (!h) h = t->getComponentInParent<Health>();
    health_ = h;
  }
  return health_.get();
}

void HealthBar::lateUpdate() {
  Health* h = targetHealth();
  bool dead = !h || h->health <= 0.f;
  if (h && !dead) {
    const CharacterMotor* motor = h->motor();
    dead = motor && !motor->isAlive();
  }
  if (hideWhenTargetMissingOrDead && dead) {
    if (visibility_.set(gameObject(), false)) onShownChanged(false);
    return;
  }
  if (visibility_.set(gameObject(), true)) onShownChanged(true);
  // Reached without a Health only when hiding is off; Value and the fill then keep their last
  // state.
  if (!h) return;
  Value = h->fraction();
  if (Image* image = fill.get()) image->setFillAmount(Value);
  onBarUpdate();
}

}  // namespace cp::kit
