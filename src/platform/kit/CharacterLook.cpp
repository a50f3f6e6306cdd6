#include "platform/kit/CharacterLook.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/Gun.h"
#include "platform/kit/GunModel.h"
#include "platform/kit/Health.h"
#include "platform/kit/HitZone.h"

namespace cp::kit {

float CharacterLook::fallDegrees() const {
  return diedAt_ < 0.0 ? 0.f
                       : CharacterPose::fallDegrees(static_cast<float>(engine().time() - diedAt_));
}

void CharacterLook::lateUpdate() {
  if (!resolved_) {
    motor_ = gameObject().getComponent<CharacterMotor>();
    health_ = gameObject().getComponent<Health>();
    ai_ = gameObject().getComponent<EnemyAI>();
    resolved_ = true;
  }
  CharacterMotor* motor = motor_.get();
  if (!motor) return;
  const double now = engine().time();
  if (const Health* health = health_.get()) {
    if (lastHealth_ >= 0.f && health->health < lastHealth_) hitAt_ = now;
    lastHealth_ = health->health;
  }
  if (const Gun* gun = motor->gun()) {
    // The AI's shots are its own (it aims by chance), the player's go through the gun.
    const int shots = gun->shotsFired() + (ai_.get() ? ai_->shotsFired() : 0);
    if (lastShots_ >= 0 && shots != lastShots_) {
      lastShotAt_ = now;
      showMuzzleFlash(false);
      if (const GameObject* muzzle = gun->muzzle.get()) {
        if (const Transform* f = muzzle->transform().findChild("MuzzleFlash")) {
          muzzleFlash_ = f->gameObject().getComponent<Shape>();
        }
      }
      showMuzzleFlash(true);
    }
    lastShots_ = shots;
  }
  if (now - lastShotAt_ >= flashSeconds) showMuzzleFlash(false);
  if (!motor->isAlive() && diedAt_ < 0.0) diedAt_ = now;
  if (motor->isAlive()) diedAt_ = -1.0;  // revived

  const bool shooting = now - lastShotAt_ < riseSeconds;
  const float goal = motor->isAlive() && motor->inCover() && !shooting ? 1.f : 0.f;
  crouch_ = CharacterPose::ease(crouch_, goal, CharacterPose::kCrouchRate, deltaTime());
  apply(fallDegrees(), CharacterPose::flash(static_cast<float>(now - hitAt_)));
}

void CharacterLook::showMuzzleFlash(bool on) {
  if (Shape* flash = muzzleFlash_.get()) {
    if (flash->enabled() != on) flash->setEnabled(on);
  }
}

float CharacterLook::crouch() const {
  const CharacterMotor* motor = motor_.get();
  return std::max(crouch_, motor ? motor->duckAmount() : 0.f);
}

void CharacterLook::apply(float fall, float flash) {
  const float headHeight = motor_->headHeight;
  // Ducking, the motor has moved the head itself (and may go deeper than a crouch in cover):
  // the picture comes down as far, sinking the head only the rest of the way.
  const float ducked = motor_->duckDrop();
  const float sink = std::max(CharacterPose::drop(crouch_, headHeight), ducked);
  if (Shape* body = gameObject().getComponent<Shape>()) {
    body->pose = CharacterPose::sunkBody(sink, headHeight, fall, radius);
    body->flash = flash;
  }
  Transform& root = transform();
  for (int i = 0; i < root.childCount(); ++i) {
    Transform& child = root.child(i);
    const glm::mat4 local = localMatrix(child);
    if (Shape* shape = child.gameObject().getComponent<Shape>()) {
      const HitZone* zone = child.gameObject().getComponent<HitZone>();
      const float sunk = zone && zone->isHead() ? ducked : 0.f;
      shape->pose = CharacterPose::sunkPart(local, sink, fall, radius, sunk);
      shape->flash = flash;
    }
    // A gun's parts sit one level down, under its model, and go where the gun goes; the guns
    // in the pack wait until they are drawn.
    if (!child.gameObject().activeSelf()) continue;
    const Transform* model = child.findChild(GunModel::kModelName);
    if (!model || !model->gameObject().activeSelf()) continue;
    const glm::mat4 modelLocal = local * localMatrix(*model);
    for (int k = 0; k < model->childCount(); ++k) {
      Transform& piece = model->child(k);
      Shape* shape = piece.gameObject().getComponent<Shape>();
      if (!shape) continue;
      shape->pose = CharacterPose::sunkPart(modelLocal * localMatrix(piece), sink, fall, radius);
      shape->flash = flash;
    }
  }
}

glm::mat4 CharacterLook::localMatrix(const Transform& t) {
  return glm::scale(
      glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()),
      t.localScale());
}

}  // namespace cp::kit
