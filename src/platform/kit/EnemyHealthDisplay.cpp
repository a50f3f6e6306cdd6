/*
 * Picks the Health to show, fixed or aimed at, late in the frame, then shows or hides the bar and
 * fills it.
 */
#include "platform/kit/EnemyHealthDisplay.h"

#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Health.h"

namespace cp::kit {

EnemyHealthDisplay::EnemyHealthDisplay(const EnemyHealthDisplay& other)
    : Behaviour(other),
      motor(other.motor),
      health(other.health),
      fill(other.fill),
      Value(other.Value) {}

void EnemyHealthDisplay::lateUpdate() {
  Health* h = health.get();
  const CharacterMotor* m = motor.get();
  if (!h && m) {
    if (GameObject* aimed = m->aimedObject()) h = Health::of(*aimed);
    if (h && &h->gameObject() == &m->gameObject()) h = nullptr;  // never the player's own
  }
  if (h) {
    const CharacterMotor* owner = h->motor();
    // A Health without a motor is judged by its health alone.
    if (h->health <= 0.f || (owner && !owner->isAlive())) h = nullptr;
  }
  shown_ = h;
  visibility_.set(gameObject(), h != nullptr);
  // Visibility is set before this return, so losing the target hides the bar; Value keeps its last
  // reading.
  if (!h) return;
  Value = h->fraction();
  if (Image* image = fill.get()) image->setFillAmount(Value);
}

}  // namespace cp::kit
