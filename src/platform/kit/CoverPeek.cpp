/*
 * Runs a character's cycle of ducking and rising on a timer: up_ tells which stretch is running
 * and until_ when it ends. Each switch draws the length of the next stretch and sets the motor's
 * duck goal. The squad, if there is one, is told of the switch and can hold back a rise.
 */
#include "platform/kit/CoverPeek.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Health.h"
#include "platform/kit/PeekSquad.h"

namespace cp::kit {

void CoverPeek::awake() {
  motor_ = gameObject().getComponent<CharacterMotor>();
  health_ = gameObject().getComponent<Health>();
}

void CoverPeek::onEnable() {
  if (CharacterMotor* motor = motor_.get()) motor->setDucking(true);
}

float CoverPeek::draw(float mean) {
  // With jitter 0.35, a mean of 4 gives 2.6 to 5.4 seconds.
  return std::max(0.f, mean * random_.range(1.f - jitter, 1.f + jitter));
}

void CoverPeek::goDown(double now) {
  up_ = false;
  until_ = now + static_cast<double>(draw(hideTime));
  if (CharacterMotor* motor = motor_.get()) motor->setDucking(true);
  if (PeekSquad* s = squad.get()) s->wentDown(now);
}

void CoverPeek::update() {
  CharacterMotor* motor = motor_.get();
  if (!motor) return;
  const double now = engine().time();
  if (!motor->isAlive()) {
    // goDown clears up_, so a death while up reports wentDown just once.
    if (up_) goDown(now);
    if (PeekSquad* s = squad.get()) s->leave(*this);
    return;
  }
  if (!started_) {
    // The first rise comes somewhere within one hiding stretch: the group does not rise as one.
    started_ = true;
    // Seeded at the first living update, so a seed set after awake still counts.
    random_.reseed(seed);
    until_ = now + static_cast<double>(draw(hideTime) * random_.next01());
  }
  const Health* health = health_.get();
  const float h = health ? health->health : 0.f;
  // lastHealth_ starts at -1, so the first reading is not taken for a hit.
  const bool hit = lastHealth_ >= 0.f && h < lastHealth_;
  lastHealth_ = h;
  if (up_) {
    if (hit && downWhenHit) {
      goDown(now);
      // goDown only sets the eased goal; this takes him down at once.
      motor->dropNow();
    } else if (now >= until_) {
      goDown(now);
    }
    return;
  }
  if (now < until_) return;
  PeekSquad* s = squad.get();
  if (s) {
    s->ready(*this);
    // until_ stays in the past while he waits, so he asks again on the next update.
    if (!s->mayRise(*this, now)) return;
  }
  up_ = true;
  ++rises_;
  until_ = now + static_cast<double>(draw(exposeTime));
  motor->setDucking(false);
  if (s) s->rose(*this);
}

void CoverPeek::onDisable() {
  // Gone from the fight: the squad's turn passes on.
  PeekSquad* s = squad.get();
  if (s) s->leave(*this);
  if (up_) {
    up_ = false;
    if (s) s->wentDown(engine().time());
  }
}

}  // namespace cp::kit
