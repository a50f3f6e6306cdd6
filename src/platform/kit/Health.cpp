/*
 * Keeps the health value, tells listeners when it changes and kills the character's motor when
 * damage empties it. A hit runs from OnHit through Deal to applyDamage and then
 * killMotorIfDepleted, so listeners hear of the loss before the death. setHealth and restoreFull
 * only change the value: setting 0 there does not call die.
 */
#include "platform/kit/Health.h"

#include <algorithm>

#include "platform/kit/CharacterMotor.h"

namespace cp::kit {

Health::Health(const Health& other)
    : Behaviour(other),
      health(other.health),
      maxHealth(other.maxHealth),
      takesDamage(other.takesDamage),
      damageMultiplier(other.damageMultiplier),
      sound(other.sound),
      hitClip(other.hitClip),
      headClip(other.headClip),
      healClip(other.healClip) {}

Health* Health::of(GameObject& struck) { return struck.getComponentInParent<Health>(); }
const Health* Health::of(const GameObject& struck) { return struck.getComponentInParent<Health>(); }

CharacterMotor* Health::motor() const {
  return gameObject().getComponentInParent<CharacterMotor>();
}

void Health::OnHit(const Hit& hit) {
  lastHit_ = hit;
  // Checked before the damage, so the killing blow still sounds while hits on the dead are silent,
  // though recorded.
  if (health > 0.f && takesDamage) {
    AudioSource::playOneShotOn(sound, hitClip);
    if (hit.isHead) AudioSource::playOneShotOn(sound, headClip);
  }
  Deal(hit.damage, hit.isHead);
}

void Health::Deal(float amount, bool isHead) {
  (void)isHead;
  if (applyDamage(amount)) killMotorIfDepleted();
}

bool Health::applyDamage(float amount) {
  if (!(health > 0.f) || !takesDamage) return false;
  const float previous = health;
  // Clamped at both ends: 30 health less 25 at multiplier 2 gives 0, not -20.
  health = std::clamp(health - amount * damageMultiplier, 0.f, maxHealth);
  notifyChanged(previous);
  return true;
}

bool Health::killMotorIfDepleted() {
  if (health > 0.f) return false;
  CharacterMotor* m = motor();
  // The alive check keeps die from running again for a character already dead.
  if (!m || !m->isAlive()) return false;
  m->die();
  return true;
}

void Health::restoreFull() {
  // Must come before setHealth, which closes the gap tested here.
  if (health < maxHealth) AudioSource::playOneShotOn(sound, healClip);
  setHealth(maxHealth);
}

void Health::setHealth(float value) {
  const float previous = health;
  health = std::clamp(value, 0.f, maxHealth);
  if (health != previous) notifyChanged(previous);
}

void Health::notifyChanged(float previous) {
  onHealthChanged(previous);
  // Index loop: a listener may add another.
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](*this, previous);
}

}  // namespace cp::kit
