/*
 * Fires one shot per accepted request and reloads over game time. fire() checks canFire(),
 * schedules the next shot, spends a round and casts a scattered ray along the aim; the hit is then
 * delivered at once or handed to a projectile to carry. update() serves only the reload, moving
 * rounds from reserve to clip when its timer ends. lastHit_ belongs to the latest shot and has
 * meaning only while lastShotHit_ is true.
 */
#include "platform/kit/Gun.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/Health.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/Projectile.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp::kit {

namespace {

// Frame times are sums of floats: a shot due at 0.2 s must not wait a frame for 0.19999.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// Reseeding makes the scatter repeat for the same seed and order of shots.
void Gun::awake() {
  random_.reseed(seed);
  ImpactLog::of(engine());  // made now, so the first shot that lands allocates nothing
}

bool Gun::canFire() const {
  return isActiveAndEnabled() && !reloading_ && ammoInClip > 0 &&
         engine().time() + kTimeTolerance >= nextShotTime_;
}

bool Gun::fire() {
  // Held fire is fire asked for on consecutive frames.
  const std::uint64_t frame = engine().frameCount();
  // Requests on frames 10 and 11 are one press; 10 and 12 are two. Refused requests count as well,
  // so a trigger held between shots stays held.
  const bool held = asked_ && frame <= lastAskedFrame_ + 1;
  asked_ = true;
  lastAskedFrame_ = frame;
  if (!canFire()) {
    if (ammoInClip <= 0 && !reloading_) {
      // Out of rounds with none to reload: the trigger clicks, once per press.
      const bool reloads = autoReload && reload();
      if (!reloads && !held) AudioSource::playOneShotOn(sound, emptyClip);
    }
    return false;
  }
  const double now = engine().time();
  // A rate of zero or less gives no wait, so each request can fire.
  const double interval = fireRate > 0.f ? 1.0 / static_cast<double>(fireRate) : 0.0;
  // Held fire keeps an exact cadence, so frame times do not round the rate down; a fresh press
  // (or the first shot after a reload) starts the count from now.
  if (held && now - nextShotTime_ < interval) {
    // With interval 0.2, a shot due at 1.0 but fired at 1.01 puts the next at 1.2, not 1.21. A
    // shot late by a whole interval or more takes the other branch, so missed shots are not caught
    // up in a burst.
    nextShotTime_ += interval;
  } else {
    nextShotTime_ = now + interval;
  }
  --ammoInClip;
  ++shots_;
  playShotSound();

  Ray ray = aimRay();
  // scatter() needs a unit direction, since it builds its axes from cross products.
  ray.direction = scatter(glm::normalize(ray.direction));
  GameObject& self = shooter();
  physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine());
  lastShotHit_ =
      world && world->raycast(ray, range, lastHit_, physics::QueryFilter::ignoring(&self));
  GameObject* launched = nullptr;
  if (lastShotHit_) {
    // Counted when the ray lands, even if a projectile has yet to carry the hit there.
    if (Health::of(*lastHit_.object)) ++onTarget_;
    const Hit hit = makeHit(lastHit_);
    if (const GameObject* templ = chooseProjectile(lastHit_)) {
      launched = &launch(*templ, lastHit_.point, lastHit_.object, hit);
    } else {
      deliver(*lastHit_.object, hit);
    }
  } else if (const GameObject* templ = projectileTemplate.get()) {
    Hit miss;
    miss.attacker = &self;
    // A miss still flies, to the end of the range, with no target and only the attacker filled in.
    launched = &launch(*templ, ray.at(range), nullptr, miss);
  }
  onShot(launched, lastShotHit_ ? &lastHit_ : nullptr);
  if (ammoInClip <= 0 && autoReload) reload();
  return true;
}

bool Gun::reload() {
  if (reloading_ || ammoInClip >= clipSize) return false;
  if (!unlimitedReserve && reserveAmmo <= 0) return false;
  reloading_ = true;
  reloadLeft_ = reloadTime;
  AudioSource::playOneShotOn(sound, reloadClip);
  // With no reload time the reload completes inside this call.
  if (reloadLeft_ <= 0.f) update();
  return true;
}

// Rounds move only when the timer ends, so cancelling costs none.
void Gun::cancelReload() {
  reloading_ = false;
  reloadLeft_ = 0.f;
}

void Gun::onDisable() { cancelReload(); }

void Gun::onDestroy() { projectiles_.clear(engine()); }

void Gun::update() {
  if (!reloading_) return;
  reloadLeft_ -= deltaTime();
  if (reloadLeft_ > 0.f) return;
  const int need = clipSize - ammoInClip;
  // Clip size 30 with 12 left and 10 in reserve: need is 18, take is 10, leaving 22 in the clip
  // and 0 in reserve.
  const int take = unlimitedReserve ? need : std::min(need, reserveAmmo);
  ammoInClip += take;
  if (!unlimitedReserve) reserveAmmo -= take;
  cancelReload();
}

// The result is both the attacker named in hits and the object the shot's ray ignores.
GameObject& Gun::shooter() const {
  if (CharacterMotor* motor = gameObject().getComponentInParent<CharacterMotor>()) {
    return motor->gameObject();
  }
  return transform().root().gameObject();
}

glm::vec3 Gun::muzzlePosition() const {
  if (const GameObject* m = muzzle.get()) return m->transform().position();
  return transform().position();
}

// With a camera the ray starts there rather than at the muzzle, so shots land under the crosshair;
// launch() then flies the projectile from the muzzle to that point.
Ray Gun::aimRay() const {
  if (const Camera* camera = engine().mainCamera()) {
    const Crosshair* mark = crosshair.get();
    const glm::vec2 point = mark ? mark->screenPoint(*camera)
                                 : glm::vec2(camera->pixelWidth * 0.5f, camera->pixelHeight * 0.5f);
    return camera->screenPointToRay(point);
  }
  const GameObject* m = muzzle.get();
  const Transform& from = m ? m->transform() : transform();
  return Ray{from.position(), from.forward()};
}

GameObject* Gun::chooseProjectile(const physics::RaycastHit& hit) {
  (void)hit;
  return projectileTemplate.get();
}

Hit Gun::makeHit(const physics::RaycastHit& ray) const {
  Hit hit;
  hit.damage = damage;
  // Only a zone on the struck object itself counts; parents are not searched.
  if (const HitZone* zone = ray.object->getComponent<HitZone>()) {
    hit.damage *= zone->damageMultiplier;
    hit.isHead = zone->isHead();
  }
  hit.point = ray.point;
  hit.normal = ray.normal;
  hit.attacker = &shooter();
  return hit;
}

GameObject& Gun::launch(const GameObject& templ, glm::vec3 to, GameObject* target, const Hit& hit) {
  GameObject& copy = projectiles_.take(engine(), templ);  // inactive: fields first, then onEnable
  const glm::vec3 from = muzzlePosition();
  copy.transform().setPosition(from);
  const glm::vec3 path = to - from;
  const float distance = glm::length(path);
  if (distance > 1e-6f) copy.transform().lookAt(to);
  if (Projectile* p = copy.getComponentInChildren<Projectile>(true)) {
    p->distance = distance;
    // At almost no distance the path has no usable direction, so the gun's forward stands in and a
    // division by zero is avoided.
    p->direction = distance > 1e-6f ? path / distance : transform().forward();
    p->target = target;
    p->hit = hit;
  }
  copy.setActive(true);
  return copy;
}

void Gun::prepareProjectile(const GameObject& templ) { (void)projectiles_.take(engine(), templ); }

void Gun::deliver(GameObject& target, const Hit& hit) {
  // Logged before the damage, and also for objects without Health.
  ImpactLog::record(target, hit);
  if (Health* health = Health::of(target)) health->OnHit(hit);
}

glm::vec3 Gun::scatter(glm::vec3 direction) {
  // Without spread no random number is drawn. Otherwise spread is the cone's half angle: at 2
  // degrees, a draw of 0.25 tilts the shot by 1.
  if (spread <= 0.f) return direction;
  // Uniform over the cone's disc: the square root keeps shots from bunching at the centre.
  const float angle = glm::radians(spread) * std::sqrt(random_.next01());
  const float turn = glm::two_pi<float>() * random_.next01();
  // Crossing with an almost parallel axis gives a vector too short to normalise well, so steep
  // shots use x instead of y.
  const glm::vec3 helper = std::abs(direction.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(direction, helper));
  const glm::vec3 v = glm::cross(direction, u);
  return glm::normalize(direction * std::cos(angle) +
                        (u * std::cos(turn) + v * std::sin(turn)) * std::sin(angle));
}

}  // namespace cp::kit
