#pragma once

#include <functional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/Hit.h"

namespace cp::kit {

class CharacterMotor;

// Hit points of a character or a shootable thing. Every hit arrives through OnHit, which hands
// damage and head flag to Deal; the game overrides Deal with its own damage and death rules and
// can call the protected steps below to keep the kit's part.
//
// The kit's Deal: while health is above 0 and the damage switch is on, health drops by
// amount × damageMultiplier (clamped to 0..maxHealth), the change notifications run, and at 0
// the character's motor (on this object or an ancestor) dies.
class Health : public Behaviour {
 public:
  using ChangeListener = std::function<void(Health& health, float previous)>;

  float health = 100.f;
  float maxHealth = 100.f;
  bool takesDamage = true;
  float damageMultiplier = 1.f;
  // A hit it takes is heard (a head hit chimes too), and so is being healed to full; on
  // `sound`, a source on the character (none: silent).
  Ref<AudioSource> sound;
  AudioClip hitClip = clips::kHit.clip();
  AudioClip headClip = clips::kHeadShot.clip();
  AudioClip healClip = clips::kMedic.clip();

  Health() = default;
  // Listeners are wired per instance: a copy starts with none, since theirs would still point
  // at the original's neighbours.
  Health(const Health& other);
  ~Health() override = default;

  // The Health a hit on `struck` (a collider's object) belongs to: on it or its ancestors.
  static Health* of(GameObject& struck);
  static const Health* of(const GameObject& struck);

  // The hit message. Records the hit (lastHit) and calls Deal.
  virtual void OnHit(const Hit& hit);
  virtual void Deal(float amount, bool isHead);

  // Sets health (clamped to 0..maxHealth) and notifies when it changed. Does not kill.
  void setHealth(float value);
  void restoreFull();
  float fraction() const { return maxHealth > 0.f ? health / maxHealth : 0.f; }
  bool isDepleted() const { return health <= 0.f; }

  // The hit being dealt (inside Deal) or the last one received.
  const Hit& lastHit() const { return lastHit_; }
  // The character's motor, if it has one.
  CharacterMotor* motor() const;

  void addChangeListener(ChangeListener listener) { listeners_.push_back(std::move(listener)); }

 protected:
  // Called after every change of health, before the listeners.
  virtual void onHealthChanged(float previous) { (void)previous; }
  // Step one of the kit's Deal: true when damage was taken.
  bool applyDamage(float amount);
  // Step two: the motor dies if health is 0 and it is alive. True when it died now.
  bool killMotorIfDepleted();
  void notifyChanged(float previous);

 private:
  Hit lastHit_;
  std::vector<ChangeListener> listeners_;
};

}  // namespace cp::kit
