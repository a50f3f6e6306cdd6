/*
 * Runs a soldier's fight from update(): keep or rechoose a target, turn to it, pass the firing
 * gates in order, then shoot. shoot() draws the outcome at once; a projectile only carries it,
 * while without a template the hit reaches the target's Health straight away. nextShotTime_ ties
 * the steps together: a new target, rising from a duck or a reopened gate resets it, and a shot
 * moves it on by one interval. awake() must come first, since it seeds the dice.
 */
#include "platform/kit/EnemyAI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/Projectile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp::kit {

namespace {

// Absorbs rounding in the clock: a time that falls a hair short of due still counts, rather than
// slipping a whole update.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// A copy fights on its own: same settings and candidates, no target yet, fresh counters.
EnemyAI::EnemyAI(const EnemyAI& other) : Behaviour(other), EnemyAISettings(other) {}

void EnemyAI::awake() {
  random_.reseed(seed);
  ImpactLog::of(engine());  // made now, so the first shot that lands allocates nothing
}

// At the default settings 30 m is half the range: 0.5 + (0.1 - 0.5) × 0.5 = 0.3, or 0.15 in cover.
// With a range of 0 a target at distance 0 gets accuracyAtRange.
float EnemyAI::hitChance(float distance, bool targetInCover) const {
  if (distance > range) return 0.f;
  const float t = range > 0.f ? std::clamp(distance / range, 0.f, 1.f) : 1.f;
  float chance = accuracy + (accuracyAtRange - accuracy) * t;
  if (targetInCover) chance *= coverHitFactor;
  return std::clamp(chance, 0.f, 1.f);
}

// Both tests are needed: a soldier starting down has wantsDown() set with no duck yet, and one
// rising still has some duck left after wanting up.
bool EnemyAI::exposed() const {
  const CharacterMotor* motor = gameObject().getComponent<CharacterMotor>();
  return !motor || (motor->duckAmount() <= 0.f && !motor->wantsDown());
}

bool EnemyAI::isTargetable(const GameObject& candidate) {
  if (!candidate.activeInHierarchy()) return false;
  const Health* health = Health::of(candidate);
  if (!health) health = candidate.getComponentInChildren<Health>();
  if (!health || health->health <= 0.f) return false;
  const CharacterMotor* motor = candidate.getComponentInParent<CharacterMotor>();
  return !motor || motor->isAlive();
}

glm::vec3 EnemyAI::eyePosition() const {
  if (const CharacterMotor* m = gameObject().getComponent<CharacterMotor>()) {
    return m->headPosition();
  }
  return transform().position();
}

glm::vec3 EnemyAI::aimPointOf(const GameObject& target) const {
  // Chest height: between the feet and the head.
  if (const CharacterMotor* m = target.getComponentInParent<CharacterMotor>()) {
    const glm::vec3 feet = m->transform().position();
    return feet + (m->headPosition() - feet) * 0.7f;
  }
  return target.transform().position();
}

// InOrder stops at the first candidate that passes; Nearest scans them all, the earlier one
// keeping a tie. Sight is tested last because it costs a ray cast.
GameObject* EnemyAI::chooseTarget() {
  const glm::vec3 from = transform().position();
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Ref<GameObject>& ref : targets) {
    GameObject* candidate = ref.get();
    if (!candidate || !isTargetable(*candidate)) continue;
    const float d = glm::length(candidate->transform().position() - from);
    if (d > range) continue;
    if (chooseInSight && !lineOfSight(*candidate)) continue;
    if (policy == TargetPolicy::InOrder) return candidate;
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

bool EnemyAI::aimLine(glm::vec3& from, glm::vec3& to) const {
  const GameObject* target = target_.get();
  if (!target) return false;
  from = eyePosition();
  to = aimPointOf(*target);
  return true;
}

// Without a physics world nothing can block, so the answer is yes. Rays stop at the point aimed
// at, so whatever stands behind it doesn't count.
bool EnemyAI::lineOfSight(const GameObject& target) const {
  physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine());
  if (!world) return true;
  const glm::vec3 eye = eyePosition();
  const glm::vec3 aim = aimPointOf(target);
  const GameObject* targetRoot = &target;
  if (const CharacterMotor* m = target.getComponentInParent<CharacterMotor>()) {
    targetRoot = &m->gameObject();
  }
  // Characters do not block: a soldier fires past a comrade.
  auto scenery = [targetRoot](const physics::Collider& c) {
    return !c.transform().isChildOf(targetRoot->transform()) &&
           !c.gameObject().getComponentInParent<CharacterMotor>();
  };
  physics::QueryFilter filter = physics::QueryFilter::ignoring(&gameObject());
  filter.where(scenery);
  if (!world->raycastAny(Ray{eye, aim - eye}, glm::length(aim - eye), filter)) return true;
  // A chest behind a cover's top may still have a head above it: that is in sight too.
  const CharacterMotor* m = targetRoot->getComponent<CharacterMotor>();
  if (!m) return false;
  const glm::vec3 head = m->headPosition();
  return !world->raycastAny(Ray{eye, head - eye}, glm::length(head - eye), filter);
}

void EnemyAI::update() {
  CharacterMotor* motor = gameObject().getComponent<CharacterMotor>();
  if (motor && (!motor->isAlive() || !motor->isActiveAndEnabled())) return;
  const double now = engine().time();

  GameObject* target = target_.get();
  if (!target || !isTargetable(*target) || now + kTimeTolerance >= nextRetarget_) {
    GameObject* chosen = chooseTarget();
    nextRetarget_ = now + retargetInterval;
    // Only a changed choice restarts the reaction time: rechoosing the same target every 0.5 s
    // would otherwise keep a 0.8 s reaction from ever running out.
    if (chosen != target) {
      target_ = chosen;
      target = chosen;
      nextShotTime_ = now + reactionTime;
    }
  }
  if (!target) {
    if (motor) motor->clearAimTarget();
    return;
  }
  const glm::vec3 aim = aimPointOf(*target);
  if (motor) {
    motor->setAimTarget(aim, target);
  } else {
    glm::vec3 flat = aim - transform().position();
    flat.y = 0.f;
    if (glm::length(flat) > 1e-4f) transform().lookAt(transform().position() + flat);
  }

  // Down behind the cover the gate is shut whether a shot is due or not: coming up, the soldier
  // aims again before he fires.
  if (!exposed()) {
    ducked_ = true;
    return;
  }
  if (ducked_) {
    ducked_ = false;
    // Keeps whichever is later: rising at 10 s with a 0.8 s reaction, a shot due at 9.5 waits
    // until 10.8, while one due at 11 stays.
    nextShotTime_ = std::max(nextShotTime_, now + static_cast<double>(reactionTime));
  }
  if (now + kTimeTolerance < nextShotTime_) return;
  if (!mayFire()) {
    gateClosed_ = true;
    return;
  }
  if (gateClosed_) {
    gateClosed_ = false;
    nextShotTime_ = now + reactionTime;
    return;
  }
  // A blocked view leaves nextShotTime_ alone, so the shot goes off on the first update that gets
  // here and finds the line clear.
  if (requireLineOfSight && !lineOfSight(*target)) return;
  shoot(*target);
  const double interval = fireRate > 0.f ? 1.0 / static_cast<double>(fireRate) : 1e9;
  // Counting from the due time keeps the rate steady: at 0.8 shots a second, one due at 10.00 and
  // fired at 10.01 is followed at 11.25. When more than an interval late it counts from now, so
  // held shots don't come in a burst.
  if (now - nextShotTime_ > interval) nextShotTime_ = now;
  nextShotTime_ += interval;
}

void EnemyAI::shoot(GameObject& target) {
  ++shots_;
  // The AI aims by chance, not along the gun's ray, but the gun in its hands is what is heard.
  if (const CharacterMotor* motor = gameObject().getComponent<CharacterMotor>()) {
    if (Gun* gun = motor->gun()) gun->playShotSound();
  }
  const glm::vec3 eye = eyePosition();
  const glm::vec3 aim = aimPointOf(target);
  const CharacterMotor* targetMotor = target.getComponentInParent<CharacterMotor>();
  const bool inCover = targetMotor && targetMotor->inCover();
  // The order and number of draws are part of the seeded result: hit first, head only after a hit,
  // then a side only for a missed projectile.
  const bool hit = random_.next01() < hitChance(glm::length(aim - eye), inCover);
  const bool head = hit && random_.next01() < headShotChance;
  if (hit) ++hits_;

  Hit record;
  record.damage = damage;
  record.isHead = head;
  record.point = head && targetMotor ? targetMotor->headPosition() : aim;
  const glm::vec3 along = record.point - eye;
  record.normal = glm::length(along) > 1e-5f ? -glm::normalize(along) : glm::vec3(0, 1, 0);
  record.attacker = &gameObject();

  // A miss flies past the target's shoulder and on.
  const auto pastShoulder = [&](bool left) {
    // For a shot straight up or down the cross product vanishes, hence the x axis instead. A miss
    // at 20 m ends 0.8 m to the side and 10 m beyond.
    glm::vec3 side = glm::cross(along, glm::vec3(0, 1, 0));
    side = glm::length(side) > 1e-5f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    return record.point + side * (left ? 0.8f : -0.8f) + along * 0.5f;
  };
  if (const GameObject* templ = projectileTemplate.get()) {
    const glm::vec3 to = hit ? record.point : pastShoulder(random_.next01() < 0.5f);
    GameObject& copy = engine().instantiate(*templ);
    // The copy stays inactive until its flight and hit are filled in, so nothing that runs on
    // activation sees them half set.
    if (copy.activeSelf()) copy.setActive(false);
    copy.transform().setPosition(eye);
    copy.transform().lookAt(to);
    if (Projectile* p = copy.getComponentInChildren<Projectile>(true)) {
      p->distance = glm::length(to - eye);
      p->direction = glm::normalize(to - eye);
      p->target = hit ? &target : nullptr;
      p->hit = record;
    }
    copy.setActive(true);
  } else {
    // Seen, though no projectile flies. A miss's side comes from the shot's count, not the
    // dice, so showing it leaves the fight as it was.
    const CharacterMotor* motor = gameObject().getComponent<CharacterMotor>();
    const Gun* gun = motor ? motor->gun() : nullptr;
    ImpactLog::of(engine()).addTrace(gun ? gun->muzzlePosition() : eye,
                                     hit ? record.point : pastShoulder(shots_ % 2 == 0), friendly,
                                     engine().time());
    if (hit) {
      ImpactLog::record(target, record);
      Health* health = Health::of(target);
      if (!health) health = target.getComponentInChildren<Health>();
      if (health) health->OnHit(record);
    }
  }
  onShot(target, hit);
}

}  // namespace cp::kit
