#include "platform/kit/CharacterLook.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/FigurePart.h"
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
    arms_.find(transform());
    figure_ = gameObject().getComponent<FigurePart>() != nullptr;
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
      muzzleFlash_ = flashOf(*gun);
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
  Gun* gun = motor->gun();
  hold(gun && gun->gameObject().activeSelf() ? gun : nullptr);
  // Ducking, the motor has moved the head itself (and may go deeper than a crouch in cover):
  // the picture comes down as far.
  const float sink = std::max(CharacterPose::drop(crouch_, motor->headHeight), motor->duckDrop());
  step(deltaTime(), sink, now);
  followAim(deltaTime(), stance_.sink);
  // The shapes' poses are the picture only (no collider or hit zone reads them).
  if (engine().drawn()) {
    apply(stance_.sink, fallDegrees(), CharacterPose::flash(static_cast<float>(now - hitAt_)));
  }
}

void CharacterLook::step(float dt, float sink, double now) {
  const CharacterMotor* motor = motor_.get();
  if (!figure_) {  // a plain capsule has no legs to run on
    stance_ = CharacterPose::Stance{sink, crouch(), 0.f, 0.f, 0.f};
    return;
  }
  const glm::vec3 v = motor->velocity();
  const float speed = motor->isAlive() ? std::sqrt(v.x * v.x + v.z * v.z) : 0.f;
  // The stride opens and closes over a few steps, not at once: a stop is not a freeze.
  stance_.stride = CharacterPose::ease(stance_.stride, CharacterPose::strideFor(speed), 1.5f, dt);
  stance_.phase += CharacterPose::cyclesPerSecond(speed) * dt;
  stance_.phase -= std::floor(stance_.phase);
  stance_.crouch = crouch();
  const float running = 1.f - std::clamp(stance_.crouch, 0.f, 1.f);
  stance_.sink = sink + CharacterPose::runDrop(stance_.stride) * running;
  const float flinch =
      motor->isAlive() ? CharacterPose::flinchDegrees(static_cast<float>(now - hitAt_)) : 0.f;
  stance_.lean =
      CharacterPose::kMostLean * stance_.stride / CharacterPose::kMostStride * running - flinch;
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

void CharacterLook::hold(Gun* gun) {
  if (held_.get() == gun) return;
  held_ = gun;
  holds_ = gun && CharacterArms::handsOf(transform(), gun->transform(), hands_);
  heldFlash_ = nullptr;
  flashMuzzle_ = nullptr;
  if (!gun) return;
  if (const GameObject* muzzle = gun->muzzle.get()) {
    if (const Transform* f = muzzle->transform().findChild("MuzzleFlash")) {
      heldFlash_ = f->gameObject().getComponent<Shape>();
      heldFlashAt_ = f->matrixIn(transform());
    }
    flashMuzzle_ = gun->muzzle;
    flashVersion_ = muzzle->transform().treeVersion();
  }
}

Shape* CharacterLook::flashOf(const Gun& gun) const {
  const GameObject* muzzle = gun.muzzle.get();
  if (!muzzle) return nullptr;
  // The gun in the hands: its flash was found when it was taken up.
  if (&gun == held_.get() && muzzle == flashMuzzle_.get() &&
      muzzle->transform().treeVersion() == flashVersion_) {
    return heldFlash_.get();
  }
  const Transform* f = muzzle->transform().findChild("MuzzleFlash");
  return f ? f->gameObject().getComponent<Shape>() : nullptr;
}

void CharacterLook::followAim(float dt, float sink) {
  float pitch = 0.f, yaw = 0.f;
  const CharacterMotor* motor = motor_.get();
  const Gun* gun = held_.get();
  if (gun && motor->isAlive() && motor->hasAimTarget()) {
    const glm::vec3 at = transform().inverseTransformPoint(motor->aimTarget());
    const glm::vec3 d = at - (gun->transform().localPosition() - glm::vec3(0.f, sink, 0.f));
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A point at his feet or behind him (the cover he leans on, a ray into the floor) is no
    // aim to turn the gun to: it would swing the barrel into his own body.
    if (flat > 1.5f && d.z > 0.f) {
      pitch = std::clamp(glm::degrees(std::atan2(d.y, flat)), -mostPitch, mostPitch);
      yaw = std::clamp(glm::degrees(std::atan2(d.x, d.z)), -mostYaw, mostYaw);
    }
  }
  aimPitch_ = CharacterPose::ease(aimPitch_, pitch, aimRate, dt);
  aimYaw_ = CharacterPose::ease(aimYaw_, yaw, aimRate, dt);
}

void CharacterLook::findParts() {
  parts_.clear();
  pieces_.clear();
  Transform& root = transform();
  for (int i = 0; i < root.childCount(); ++i) {
    GameObject& child = root.child(i).gameObject();
    Part part;
    part.object = &child;
    part.shape = child.getComponent<Shape>();
    part.zone = child.getComponent<HitZone>();
    part.figure = child.getComponent<FigurePart>();
    if (const Transform* model = child.transform().findChild(GunModel::kModelName)) {
      part.model = &model->gameObject();
      part.firstPiece = pieces_.size();
      for (int k = 0; k < model->childCount(); ++k) {
        GameObject& piece = model->child(k).gameObject();
        Shape* shape = piece.getComponent<Shape>();
        if (!shape) continue;
        pieces_.push_back({&piece, shape, {}});
      }
      part.pieceCount = pieces_.size() - part.firstPiece;
    }
    parts_.push_back(std::move(part));
  }
  partsVersion_ = root.treeVersion();
  partsFound_ = true;
}

const CharacterLook::Placed& CharacterLook::place(Placed& placed,
                                                  std::initializer_list<const Transform*> chain) {
  std::uint64_t at = 0;
  for (const Transform* t : chain) at = std::max(at, t->movedAt());
  // Stamps only grow, so a part none of whose transforms moved keeps its matrices.
  if (!placed.made || at != placed.at) {
    // Composed outermost first, as the part's matrix always was.
    glm::mat4 m(1.f);
    bool first = true;
    for (const Transform* t : chain) {
      const glm::mat4 local = t->localMatrix();
      m = first ? local : m * local;
      first = false;
    }
    placed.local = m;
    placed.inverse = glm::inverse(m);
    placed.at = at;
    placed.made = true;
  }
  return placed;
}

void CharacterLook::apply(float sink, float fall, float flash) {
  const float headHeight = motor_->headHeight;
  // A ducking head has been moved by the motor already: it sinks only the rest of the way.
  const float ducked = motor_->duckDrop();
  Transform& root = transform();
  if (!partsFound_ || partsVersion_ != root.treeVersion()) findParts();
  // The picture of the character's space: down with a fall, and the parts sunk by the crouch;
  // the gun in the hands turned, about where it is held, to where it aims.
  const glm::mat4 down = CharacterPose::fallMatrix(fall, radius);
  const glm::mat4 sunk = glm::translate(glm::mat4(1.f), {0.f, -sink, 0.f});
  // A figure's bones; standing still (most do, most of the time) its parts are at rest.
  const bool still = sink == 0.f && fall <= 0.f && stance_.stride == 0.f && stance_.lean == 0.f;
  const CharacterPose::Bones bones = still ? CharacterPose::Bones{} : CharacterPose::bones(stance_);
  // A part placed at `local` in the character's space (inverse `inverse`), moved with its bone.
  const auto figurePose = [&](const FigurePart& part, const glm::mat4& local,
                              const glm::mat4& inverse) {
    if (still) return part.restPose;
    return inverse * down * bones[static_cast<std::size_t>(part.bone)] * local * part.restPose;
  };
  // The upper body leans about the hips (a runner, a flinch) and the gun and arms with it.
  const glm::vec3 hip(0.f, FigureModel::kHipHeight, 0.f);
  const glm::mat4 lean = glm::translate(glm::mat4(1.f), hip) *
                         glm::rotate(glm::mat4(1.f), glm::radians(stance_.lean), {1.f, 0.f, 0.f}) *
                         glm::translate(glm::mat4(1.f), -hip);
  if (Shape* body = gameObject().getComponent<Shape>()) {
    const FigurePart* part = figure_ ? gameObject().getComponent<FigurePart>() : nullptr;
    body->pose = part ? figurePose(*part, glm::mat4(1.f), glm::mat4(1.f))
                      : CharacterPose::sunkBody(sink, headHeight, fall, radius);
    body->flash = flash;
  }
  const Gun* held = held_.get();
  glm::mat4 aim(1.f);
  if (held) {
    const glm::vec3 at = held->transform().localPosition();
    aim = glm::translate(glm::mat4(1.f), at) *
          glm::rotate(glm::mat4(1.f), glm::radians(aimYaw_), {0.f, 1.f, 0.f}) *
          glm::rotate(glm::mat4(1.f), glm::radians(-aimPitch_), {1.f, 0.f, 0.f}) *
          glm::translate(glm::mat4(1.f), -at);
  }
  const glm::mat4 heldPicture = down * sunk * lean * aim;
  const GameObject* heldObject = held ? &held->gameObject() : nullptr;
  for (Part& part : parts_) {
    const GameObject* object = part.object.get();
    if (!object) continue;
    const Transform& child = object->transform();
    const bool isHeld = object == heldObject;
    const Placed& placed = place(part.placed, {&child});
    if (Shape* shape = part.shape.get()) {
      if (isHeld) {
        shape->pose = CharacterPose::within(placed.local, placed.inverse, heldPicture);
      } else if (const FigurePart* figurePart = part.figure.get()) {
        // A head the duck has moved down already is taken back to where it stands first.
        const HitZone* zone = part.zone.get();
        if (zone && zone->isHead() && ducked > 0.f) {
          const glm::mat4 rest = glm::translate(glm::mat4(1.f), {0.f, ducked, 0.f}) * placed.local;
          shape->pose = placed.inverse * rest * figurePose(*figurePart, rest, glm::inverse(rest));
        } else {
          shape->pose = figurePose(*figurePart, placed.local, placed.inverse);
        }
      } else {
        const HitZone* zone = part.zone.get();
        const float already = zone && zone->isHead() ? ducked : 0.f;
        shape->pose =
            CharacterPose::sunkPart(placed.local, placed.inverse, sink, fall, radius, already);
      }
      shape->flash = flash;
    }
    // A gun's parts sit one level down, under its model, and go where the gun goes; the guns
    // in the pack wait until they are drawn.
    if (!object->activeSelf()) continue;
    const GameObject* model = part.model.get();
    if (!model || !model->activeSelf()) continue;
    for (std::size_t k = part.firstPiece; k < part.firstPiece + part.pieceCount; ++k) {
      Piece& piece = pieces_[k];
      Shape* shape = piece.shape.get();
      const GameObject* pieceObject = piece.object.get();
      if (!shape || !pieceObject) continue;
      const Placed& at =
          place(piece.placed, {&child, &model->transform(), &pieceObject->transform()});
      shape->pose = isHeld ? CharacterPose::within(at.local, at.inverse, heldPicture)
                           : CharacterPose::sunkPart(at.local, at.inverse, sink, fall, radius);
      shape->flash = flash;
    }
  }
  if (Shape* muzzleFlash = heldFlash_.get()) {
    muzzleFlash->pose = CharacterPose::within(heldFlashAt_, heldPicture);
  }
  // The arms last, over the pose the loop gave them: the hands on the gun as it is drawn.
  const float kept = headHeight > 0.f ? std::max(0.f, 1.f - sink / headHeight) : 1.f;
  // The arms sink themselves (their shoulders by `kept`, their hands with the gun): the lean
  // is about the hips where the crouch has taken them.
  const glm::mat4 armsPicture =
      down * sunk * lean * glm::translate(glm::mat4(1.f), {0.f, sink, 0.f});
  if (held && holds_) {
    const glm::mat4 hands = sunk * aim;
    const GunModel::Hands now{glm::vec3(hands * glm::vec4(hands_.grip, 1.f)),
                              glm::vec3(hands * glm::vec4(hands_.support, 1.f))};
    arms_.pose(armsPicture, kept, &now);
  } else {
    // Empty hands swing against the legs: the left comes forward as the right foot does.
    const float swing =
        -0.6f * stance_.stride * std::sin(6.2831853f * stance_.phase) * (1.f - stance_.crouch);
    arms_.pose(armsPicture, kept, nullptr, swing);
  }
}

}  // namespace cp::kit
