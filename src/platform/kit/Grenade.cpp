/*
 * Carries a grenade from activation to blast. onEnable resets the run state, update flies it until
 * it lands while the fuse counts down, and explode does the rest in a fixed order: gather victims,
 * drop the shielded ones, hurt them, log and sound the blast, call onExploded, then retire the
 * object. The fuse is read in onEnable, so it must be set before activation. found_ and victims_
 * are working lists whose room is kept between blasts.
 */
#include "platform/kit/Grenade.h"

#include <algorithm>

#include "platform/audio/Captions.h"
#include "platform/engine/Engine.h"
#include "platform/kit/Health.h"
#include "platform/kit/ImpactLog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp::kit {

// A copy is a fresh grenade with the original's settings.
Grenade::Grenade(const Grenade& other)
    : Behaviour(other),
      velocity(other.velocity),
      gravity(other.gravity),
      fuse(other.fuse),
      radius(other.radius),
      damage(other.damage),
      groundHeight(other.groundHeight),
      blockedByWalls(other.blockedByWalls),
      thrower(other.thrower),
      sound(other.sound),
      explosionClip(other.explosionClip),
      nearClip(other.nearClip) {
  reserveRoom();
}

// The blast's lists get their room up front: a grenade blows up in the fight.
void Grenade::reserveRoom() {
  found_.reserve(kExpectedColliders);
  victims_.reserve(kExpectedColliders);
}

void Grenade::onEnable() {
  ImpactLog::of(engine());  // made now, so the blast allocates nothing
  // A pooled grenade is activated again and again, so each activation has to clear what the last
  // blast left behind.
  fuseLeft_ = fuse;
  landed_ = false;
  exploded_ = false;
}

void Grenade::update() {
  if (exploded_) return;
  const float dt = deltaTime();
  if (!landed_) {
    fly(dt);
    if (landed_) warnIfNear();
  }
  fuseLeft_ -= dt;
  if (fuseLeft_ <= 0.f) explode();
}

void Grenade::fly(float dt) {
  if (dt <= 0.f) return;
  Transform& t = transform();
  const glm::vec3 from = t.position();
  // Exact step under constant gravity, using the velocity from before this frame's change: from
  // rest, 0.1 s drops it about 0.049 m. The arc therefore does not depend on the frame rate.
  glm::vec3 to = from + velocity * dt + glm::vec3(0, 0.5f * gravity * dt * dt, 0);
  velocity.y += gravity * dt;
  // The test for falling lets a grenade thrown from at or below the ground height rise first.
  if (groundHeight && to.y <= *groundHeight && velocity.y < 0.f) {
    to.y = *groundHeight;
    landed_ = true;
  }
  if (physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine())) {
    // Taken after the ground clamp, so the ray covers the path really travelled and a wall met on
    // the way overrides the ground point.
    const glm::vec3 step = to - from;
    const float len = glm::length(step);
    physics::QueryFilter filter = physics::QueryFilter::ignoring(thrower.get());
    auto notSelf = [this](const physics::Collider& c) {
      return !c.transform().isChildOf(transform());
    };
    filter.where(notSelf);
    physics::RaycastHit hit;
    if (len > 0.f && world->raycast(Ray{from, step}, len, hit, filter)) {
      to = hit.point + hit.normal * 0.05f;  // rests just off the surface it met
      landed_ = true;
    }
  }
  t.setPosition(to);
  if (landed_) velocity = glm::vec3(0.f);
}

void Grenade::warnIfNear() {
  const GameObject* by = thrower.get();
  AudioSource* source = sound.get();
  if (!by || !source || nearClip.name.empty()) return;
  const glm::vec3 at = transform().position();
  if (glm::length(by->transform().position() - at) > radius) return;
  source->transform().setPosition(at);
  source->playOneShot(nearClip);
  audio::Captions::say(engine(), kNearCaption);
}

void Grenade::explode() {
  if (exploded_) return;
  // Set before any damage is dealt, so a call to explode from within a hit's consequences returns
  // at once.
  exploded_ = true;
  const glm::vec3 center = transform().position();
  victims_.clear();
  if (physics::PhysicsWorld* world = physics::PhysicsWorld::find(engine())) {
    world->syncTransforms();  // the blast must see where everyone stands now
    world->overlapSphere(center, radius, found_);
    for (physics::Collider* c : found_) {
      Health* health = Health::of(c->gameObject());
      if (!health) continue;
      const glm::vec3 p = c->closestPoint(center);
      const float d = glm::length(p - center);
      // Several colliders can lead to the same Health; it keeps one entry with the nearest point,
      // so colliders at 3 m and 2 m give one hit at 2 m.
      auto same = [health](const Victim& v) { return v.health == health; };
      auto it = std::find_if(victims_.begin(), victims_.end(), same);
      if (it == victims_.end()) {
        victims_.push_back({health, p, d});
      } else if (d < it->distance) {
        it->point = p;
        it->distance = d;
      }
    }
    if (blockedByWalls) {
      std::erase_if(victims_, [&](const Victim& v) {
        const GameObject* victimRoot = &v.health->gameObject();
        auto shield = [victimRoot](const physics::Collider& c) {
          return !c.transform().isChildOf(victimRoot->transform());
        };
        physics::QueryFilter walls = physics::QueryFilter::ignoring(&gameObject());
        walls.where(shield);
        // The ray stops just short of the victim's point, at 3.996 m for 4 m, so a surface
        // touching it does not count as a wall. At distance 0 there is no direction to cast in.
        return v.distance > 0.f &&
               world->raycastAny(Ray{center, v.point - center}, v.distance * 0.999f, walls);
      });
    }
  }
  // Every victim is found before any is hurt: a death switches colliders off mid-list.
  int hits = 0;
  for (const Victim& v : victims_) {
    // With damage 120 and radius 5, a victim at 2 m takes 72; at 5 m the amount is 0 and no hit is
    // sent or counted.
    const float amount = damage * (1.f - v.distance / radius);
    if (amount <= 0.f) continue;
    Hit hit;
    hit.damage = amount;
    hit.point = v.point;
    const glm::vec3 away = v.point - center;
    // A centre inside the collider gives a zero vector, which cannot be normalised, so up stands
    // in.
    hit.normal = glm::length(away) > 1e-5f ? glm::normalize(away) : glm::vec3(0, 1, 0);
    hit.attacker = thrower;
    v.health->OnHit(hit);
    ++hits;
  }
  ImpactLog::of(engine()).addBlast(center, radius, engine().time());
  if (AudioSource* blast = sound.get()) {
    blast->transform().setPosition(center);
    blast->playOneShot(explosionClip);
  }
  onExploded(hits);
  if (GameObject* root = poolRoot.get()) {
    root->setActive(false);
  } else {
    engine().destroy(gameObject());
  }
}

}  // namespace cp::kit
