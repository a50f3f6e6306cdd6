/*
 * Turns the frame's requests into a pose: callers leave a movement intention, an aim point, a duck
 * goal or a cover request, and lateUpdate spends them in a fixed order. Ducking is eased first,
 * then the character moves and turns, or turns to its aim when it has no movement, and a requested
 * cover search comes last so that it measures from the new position. Movement is clamped to the
 * navigation mesh before it reaches the rigid body or, without one, the transform. Death sits
 * across all of this: it clears the requests, and until revive the setters for movement, ducking
 * and grenades refuse new ones.
 */
#include "platform/kit/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/Cover.h"
#include "platform/kit/Gun.h"
#include "platform/kit/HitZone.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace cp::kit {

namespace {

constexpr float kDirectionEpsilon = 1e-5f;

// Drops the height and normalises. A vector with next to no flat length gives exactly zero, which
// callers compare against to mean "no direction".
glm::vec3 flatUnit(glm::vec3 v) {
  v.y = 0.f;
  const float len = glm::length(v);
  return len > kDirectionEpsilon ? v / len : glm::vec3(0.f);
}

// Zero along +z and a quarter turn along +x, the same sense as yawRotation about +y, so the two
// can be used as a pair.
float yawOf(glm::vec3 flatDirection) { return std::atan2(flatDirection.x, flatDirection.z); }

glm::quat yawRotation(float radians) { return glm::angleAxis(radians, glm::vec3(0, 1, 0)); }

}  // namespace

// Intentions, cover and notifications belong to the instance; a copy starts standing, alive
// or dead like the original, with the original's settings.
CharacterMotor::CharacterMotor(const CharacterMotor& other)
    : Behaviour(other), MotorSettings(other), alive_(other.alive_), gun_(other.gun_) {}

// The flag falls first, so a second die() from the hook or a listener returns at once and neither
// can set a new movement. Both run when movement, cover, aim and colliders are already settled.
void CharacterMotor::die() {
  if (!alive_) return;
  alive_ = false;
  stop();
  leaveCover();
  holdsGrenade_ = false;
  clearAimTarget();
  if (collidersOffWhenDead) setCollidersEnabled(false);
  onDeath();
  for (std::size_t i = 0; i < deathListeners_.size(); ++i) deathListeners_[i](*this);
}

// Gives back the colliders only; the cover, aim and grenade that die() cleared stay cleared until
// set again.
void CharacterMotor::revive() {
  if (alive_) return;
  alive_ = true;
  setCollidersEnabled(true);
  onRevive();
}

void CharacterMotor::setCollidersEnabled(bool enabled) {
  if (!enabled) {
    bodyColliders_.clear();
    gameObject().getComponentsInChildren(bodyColliders_, true);
    for (physics::Collider* c : bodyColliders_) {
      // Only colliders that were on are remembered, so revive does not switch on one that was
      // already off before the death.
      if (!c->enabled()) continue;
      c->setEnabled(false);
      switchedOff_.emplace_back(c);
    }
    return;
  }
  for (const Ref<physics::Collider>& c : switchedOff_) {
    if (physics::Collider* collider = c.get()) collider->setEnabled(true);
  }
  switchedOff_.clear();
}

// The latest call replaces the whole intention, including a longer one still running. With no
// minDuration the end time equals the present, so the time test in lateUpdate fails and pending_
// alone carries the intention through this frame.
void CharacterMotor::setMovement(glm::vec3 direction, float magnitude, float minDuration,
                                 bool slowed) {
  if (!alive_ || !isActiveAndEnabled()) return;
  pending_ = true;
  intentDirection_ = direction;
  intentMagnitude_ = std::max(0.f, magnitude);
  intentSlowed_ = slowed;
  intentUntil_ = engine().time() + static_cast<double>(std::max(0.f, minDuration));
}

void CharacterMotor::stop() {
  pending_ = false;
  intentMagnitude_ = 0.f;
  intentUntil_ = 0.0;
  moving_ = false;
  velocity_ = glm::vec3(0.f);
}

float CharacterMotor::speedFor(float magnitude) const {
  if (magnitude <= 0.f) return 0.f;
  if (magnitude <= kWalk) return walkSpeed * magnitude / kWalk;
  if (magnitude <= kRun)
    return walkSpeed + (runSpeed - walkSpeed) * (magnitude - kWalk) / (kRun - kWalk);
  if (magnitude <= kSprint) {
    return runSpeed + (sprintSpeed - runSpeed) * (magnitude - kRun) / (kSprint - kRun);
  }
  return sprintSpeed;
}

glm::vec3 CharacterMotor::heading() const {
  const glm::vec3 f = flatUnit(transform().forward());
  return f == glm::vec3(0.f) ? glm::vec3(0, 0, 1) : f;
}

// Replaces the whole rotation by a yaw, with no turnSpeed limit; a direction without a flat part
// leaves the body as it is.
void CharacterMotor::face(glm::vec3 direction) {
  const glm::vec3 d = flatUnit(direction);
  if (d == glm::vec3(0.f)) return;
  const glm::quat q = yawRotation(yawOf(d));
  if (auto* body = gameObject().getComponent<physics::RigidBody>()) {
    body->rotateTo(q);
  } else {
    transform().setRotation(q);
  }
}

// The flag alone is not enough: the cover may have been destroyed or disabled since it was taken.
bool CharacterMotor::inCover() const {
  if (!inCover_) return false;
  const Cover* c = cover_.get();
  return c && c->isActiveAndEnabled();
}

Cover* CharacterMotor::cover() const { return inCover() ? cover_.get() : nullptr; }

Gun* CharacterMotor::gun() const { return gun_.get(); }

void CharacterMotor::setGun(Gun* gun) { gun_ = gun; }

void CharacterMotor::leaveCover() {
  inCover_ = false;
  cover_ = nullptr;
}

// The point is fixed in the world and does not follow the object; whoever aims at something moving
// must set it again.
void CharacterMotor::setAimTarget(glm::vec3 point, GameObject* object) {
  aimTarget_ = point;
  aimedObject_ = object;
}

void CharacterMotor::clearAimTarget() {
  aimTarget_.reset();
  aimedObject_ = nullptr;
}

// Measured from the head in three dimensions, so it tips up and down, unlike heading().
glm::vec3 CharacterMotor::lookDirection() const {
  if (aimTarget_) {
    const glm::vec3 d = *aimTarget_ - headPosition();
    const float len = glm::length(d);
    if (len > kDirectionEpsilon) return d / len;
  }
  return heading();
}

// With the defaults and a head standing at 1.64, a full duck lowers it by 0.38 * 1.64, about 0.62.
float CharacterMotor::duckDrop() const {
  return std::clamp(duck_, 0.f, 1.f) * (1.f - duckKeeps) * standingHead_;
}

void CharacterMotor::dropNow() {
  if (!alive_) return;
  duckGoal_ = 1.f;
  // A time step of 1 / crouchRate makes the easing step one whole duck: at rate 7, 7 * 1/7 = 1.
  applyDuck(1.f / std::max(crouchRate, 1e-3f));
}

void CharacterMotor::applyDuck(float dt) {
  const float was = duck_;
  duck_ = CharacterPose::ease(duck_, duckGoal_, crouchRate, dt);
  if (duck_ == was) return;
  // The body comes down as the picture's does: its top by the head's drop, feet where they are.
  const float drop = duckDrop();
  if (physics::CapsuleCollider* capsule = bodyCapsule_.get()) {
    // Never shorter than its two round ends. The centre follows at half the height, which keeps
    // the bottom at the character's origin.
    capsule->height = std::max(2.f * capsule->radius, standingBody_ - drop);
    capsule->center = glm::vec3(0.f, capsule->height * 0.5f, 0.f);
  }
  if (GameObject* head = head_.get()) {
    head->transform().setLocalPosition({0.f, standingHead_ - drop, 0.f});
  }
  if (physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine())) world->markMoved();
}

glm::vec3 CharacterMotor::headPosition() const {
  // A head zone is a direct child in the kit's characters; looking one level down keeps this
  // cheap enough to ask every frame.
  const Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = t.child(i).gameObject();
    const HitZone* zone = child.getComponent<HitZone>();
    if (zone && zone->isHead()) return child.transform().position();
  }
  return t.position() + glm::vec3(0, headHeight, 0);
}

// A request left standing would otherwise be carried out when the motor is enabled again, perhaps
// long after it was made.
void CharacterMotor::onDisable() {
  stop();
  coverSearchRequested_ = false;
}

// A character's first cover search may come in the middle of a fight (a rusher arriving).
constexpr std::size_t kCoverCandidates = 64;

// Measures the standing body, which every later duck is subtracted from, so it has to run while
// the character is upright.
void CharacterMotor::awake() {
  scratch_.reserve(kCoverCandidates);
  // Room for switching the body's colliders off, so a death in the fight allocates nothing.
  gameObject().getComponentsInChildren(bodyColliders_, true);
  switchedOff_.reserve(bodyColliders_.size());
  standingHead_ = headHeight;
  if (auto* capsule = gameObject().getComponent<physics::CapsuleCollider>()) {
    bodyCapsule_ = capsule;
    standingBody_ = capsule->height;
  }
  const Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.child(i).gameObject();
    const HitZone* zone = child.getComponent<HitZone>();
    if (zone && zone->isHead()) {
      head_ = child;
      standingHead_ = child.transform().localPosition().y;
      break;
    }
  }
}

void CharacterMotor::lateUpdate() {
  // Returning before applyDuck leaves a dead character's colliders at the duck he died in.
  if (!alive_) {
    stop();
    coverSearchRequested_ = false;
    return;
  }
  const float dt = deltaTime();
  if (dt > 0.f) applyDuck(dt);
  const bool lasting = engine().time() < intentUntil_;
  // With dt at zero nothing moves and the division by dt in applyMovement is never reached; a
  // lasting intention stays for later frames, while a one-frame one is still dropped below.
  if ((pending_ || lasting) && intentMagnitude_ > 0.f && dt > 0.f) {
    applyMovement(dt);
  } else {
    moving_ = false;
    velocity_ = glm::vec3(0.f);
    if (aimTarget_ && dt > 0.f) turnTowards(*aimTarget_ - transform().position(), dt);
  }
  pending_ = false;
  if (coverSearchRequested_) {
    coverSearchRequested_ = false;
    searchCover();
  }
}

void CharacterMotor::applyMovement(float dt) {
  const glm::vec3 direction = flatUnit(intentDirection_);
  if (direction == glm::vec3(0.f)) {
    moving_ = false;
    velocity_ = glm::vec3(0.f);
    return;
  }
  float speed = speedFor(intentMagnitude_);
  if (intentSlowed_) speed *= slowedFactor;
  if (intentMagnitude_ > kRun) leaveCover();

  Transform& t = transform();
  const glm::vec3 from = t.position();
  const glm::vec3 to = clampToMesh(from, from + direction * (speed * dt));
  glm::vec3 moved = to - from;
  if (auto* body = gameObject().getComponent<physics::RigidBody>()) {
    // The body's answer replaces the wished step, so moving_ and velocity_ tell what it reports
    // rather than what was asked.
    moved = body->move(moved);
  } else {
    t.setPosition(to);
  }
  moving_ = glm::dot(moved, moved) > 0.f;
  velocity_ = moved / dt;
  turnTowards(direction, dt);
  // The physics world takes the new pose at the next frame's first query; nothing queries the
  // mover's own colliders later in this frame.
  if (moving_) {
    if (inCover_) {
      glm::vec3 point(0.f);
      const Cover* c = cover_.get();
      // Asks again for the held cover alone; a nearer one does not take its place without a new
      // search.
      if (!c || !findCover(c, point)) leaveCover();
    }
  }
}

glm::vec3 CharacterMotor::clampToMesh(glm::vec3 from, glm::vec3 to) const {
  if (!navMesh || navMesh->isOnMesh(to, meshClampRadius)) return to;
  // Already off the mesh (placed there): moving freely beats being stuck.
  if (!navMesh->isOnMesh(from, meshClampRadius)) return to;
  // Slide along the edge on whichever axis still keeps the character on the mesh.
  const glm::vec3 alongX(to.x, from.y, from.z);
  if (navMesh->isOnMesh(alongX, meshClampRadius)) return alongX;
  const glm::vec3 alongZ(from.x, from.y, to.z);
  if (navMesh->isOnMesh(alongZ, meshClampRadius)) return alongZ;
  return from;
}

void CharacterMotor::turnTowards(glm::vec3 direction, float dt) {
  const glm::vec3 want = flatUnit(direction);
  if (want == glm::vec3(0.f)) return;
  const float current = yawOf(heading());
  const float target = yawOf(want);
  // Wraps the difference to the shorter way round: from 170 to -170 degrees is -340, which becomes
  // 20. At 720 degrees a second and a frame of 1/60 s, at most 12 of those are turned now.
  float diff = std::remainder(target - current, 2.f * glm::pi<float>());
  const float maxStep = glm::radians(turnSpeed) * dt;
  diff = std::clamp(diff, -maxStep, maxStep);
  const glm::quat q = yawRotation(current + diff);
  if (auto* body = gameObject().getComponent<physics::RigidBody>()) {
    body->rotateTo(q);
  } else {
    transform().setRotation(q);
  }
}

// Leaves `nearest` untouched when it returns nullptr.
Cover* CharacterMotor::findCover(const Cover* only, glm::vec3& nearest) {
  physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine());
  if (!world) return nullptr;
  const glm::vec3 feet = transform().position();
  physics::QueryFilter filter;
  filter.includeTriggers = true;  // a cover may be marked by a trigger volume alone
  filter.ignore = &gameObject();
  // A generous first gathering, raised off the floor; the flat distance below decides. With a
  // reach of 1.5 the sphere's radius is 2, so it still spans the full reach up to about 1.3 above
  // or below its centre.
  world->overlapSphere(feet + glm::vec3(0, 0.5f, 0), coverReach + 0.5f, scratch_, filter);
  Cover* best = nullptr;
  float bestDistance = coverReach;
  for (physics::Collider* c : scratch_) {
    Cover* cover = c->gameObject().getComponentInParent<Cover>();
    if (!cover || !cover->isActiveAndEnabled() || (only && cover != only)) continue;
    const glm::vec3 p = c->closestPoint(feet);
    const float d = glm::length(glm::vec2(p.x - feet.x, p.z - feet.z));
    // Starting at coverReach makes this the reach test too, and a cover exactly at the limit
    // counts.
    if (d <= bestDistance) {
      bestDistance = d;
      best = cover;
      nearest = p;
    }
  }
  return best;
}

void CharacterMotor::searchCover() {
  glm::vec3 point(0.f);
  Cover* best = findCover(nullptr, point);
  // A search that finds nothing leaves a cover already held as it was.
  if (!best) return;
  inCover_ = true;
  cover_ = best;
  // Face the cover: the threat is beyond it. Standing on its nearest point, face its centre.
  const glm::vec3 feet = transform().position();
  glm::vec3 toward = point - feet;
  if (glm::length(glm::vec2(toward.x, toward.z)) < 0.05f) {
    toward = best->transform().position() - feet;
  }
  face(toward);
  onCoverTaken(*best);
}

}  // namespace cp::kit
