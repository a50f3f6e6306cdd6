#include "platform/physics/PhysicsWorld.h"

#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace cp::physics {

namespace {

bool inTree(const Collider& collider, const GameObject& root) {
  return collider.transform().isChildOf(root.transform());
}

}  // namespace

bool QueryFilter::admits(const Collider& collider) const {
  if (collider.isTrigger && !includeTriggers) return false;
  if (ignore && inTree(collider, *ignore)) return false;
  if (accept && !accept(context, collider)) return false;
  return true;
}

PhysicsWorld* PhysicsWorld::find(Engine& engine) {
  // A path lookup only compares root names, so this costs no allocation.
  GameObject* holder = engine.find(kObjectPath);
  return holder ? holder->getComponent<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  if (PhysicsWorld* world = find(engine)) return *world;
  GameObject& holder = engine.createObject(kObjectName);
  engine.dontDestroyOnLoad(holder);
  return holder.addComponent<PhysicsWorld>();
}

void PhysicsWorld::add(Collider& collider) {
  if (collider.worldIndex_ >= 0) return;
  collider.worldIndex_ = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(entryOf(collider));
  bounds_.push_back(entries_.back().shape.bounds);
}

void PhysicsWorld::remove(Collider& collider) {
  const std::int32_t index = collider.worldIndex_;
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() ||
      entries_[static_cast<std::size_t>(index)].collider != &collider) {
    return;
  }
  const auto at = static_cast<std::size_t>(index);
  if (at + 1 != entries_.size()) {
    entries_[at] = entries_.back();
    bounds_[at] = bounds_.back();
    entries_[at].collider->worldIndex_ = index;
  }
  entries_.pop_back();
  bounds_.pop_back();
  collider.worldIndex_ = -1;
}

void PhysicsWorld::onDestroy() {
  for (Entry& e : entries_) e.collider->worldIndex_ = -1;
  entries_.clear();
  bounds_.clear();
}

PhysicsWorld::Entry PhysicsWorld::entryOf(Collider& collider) const {
  return {collider.worldShape(), &collider, collider.shapeKey(), engine().poseClock()};
}

static_assert(sizeof(Collider::ShapeKey) == 7 * sizeof(float), "compared bit for bit: no padding");

void PhysicsWorld::syncTransforms() {
  // Most colliders are scenery that never moves: a shape is made again only when its transform
  // chain or its own measures changed since it was made.
  const std::uint64_t now = engine().poseClock();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const Collider::ShapeKey key = e.collider->shapeKey();
    if (!e.collider->transform().movedSince(e.at) && std::memcmp(&key, &e.key, sizeof key) == 0) {
      continue;
    }
    e.shape = e.collider->worldShape();
    e.key = key;
    e.at = now;
    bounds_[i] = e.shape.bounds;
  }
  syncedFrame_ = engine().frameCount();
  stale_ = false;
}

void PhysicsWorld::prepare() {
  if (autoSyncTransforms || stale_ || syncedFrame_ != engine().frameCount()) syncTransforms();
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                           const QueryFilter& filter) {
  const float len = glm::length(ray.direction);
  if (!(len > 0.f) || !(maxDistance > 0.f)) return false;
  prepare();
  const glm::vec3 dir = ray.direction / len;
  const glm::vec3 inv = safeInverse(dir);
  const glm::vec3 originTimesInv = ray.origin * inv;
  float best = maxDistance;
  const Entry* found = nullptr;
  glm::vec3 foundNormal(0.f);
  const std::size_t n = bounds_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!rayHitsBounds(originTimesInv, inv, bounds_[i], best)) continue;
    const Entry& e = entries_[i];
    float t = 0.f;
    glm::vec3 n(0.f);
    if (!raycastShape(e.shape, ray.origin, dir, best, t, n)) continue;
    if (!filter.admits(*e.collider)) continue;
    best = t;
    found = &e;
    foundNormal = n;
  }
  if (!found) return false;
  hit.collider = found->collider;
  hit.object = &found->collider->gameObject();
  hit.distance = best;
  hit.point = ray.origin + dir * best;
  hit.normal = foundNormal;
  return true;
}

bool PhysicsWorld::raycastAny(const Ray& ray, float maxDistance, const QueryFilter& filter) {
  const float len = glm::length(ray.direction);
  if (!(len > 0.f) || !(maxDistance > 0.f)) return false;
  prepare();
  const glm::vec3 dir = ray.direction / len;
  const glm::vec3 inv = safeInverse(dir);
  const glm::vec3 originTimesInv = ray.origin * inv;
  const std::size_t n = bounds_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!rayHitsBounds(originTimesInv, inv, bounds_[i], maxDistance)) continue;
    const Entry& e = entries_[i];
    float t = 0.f;
    glm::vec3 n(0.f);
    if (raycastShape(e.shape, ray.origin, dir, maxDistance, t, n) && filter.admits(*e.collider)) {
      return true;
    }
  }
  return false;
}

int PhysicsWorld::overlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                const QueryFilter& filter) {
  out.clear();
  prepare();
  const glm::vec3 lo = center - glm::vec3(radius);
  const glm::vec3 hi = center + glm::vec3(radius);
  for (std::size_t i = 0; i < bounds_.size(); ++i) {
    const Bounds& b = bounds_[i];
    if (b.min.x > hi.x || b.min.y > hi.y || b.min.z > hi.z || b.max.x < lo.x || b.max.y < lo.y ||
        b.max.z < lo.z) {
      continue;
    }
    const Entry& e = entries_[i];
    if (!overlapsSphere(e.shape, center, radius)) continue;
    if (!filter.admits(*e.collider)) continue;
    out.push_back(e.collider);
  }
  return static_cast<int>(out.size());
}

void collidersInChildren(const GameObject& object, std::vector<Collider*>& out,
                         bool includeInactive) {
  object.getComponentsInChildren(out, includeInactive);
}

}  // namespace cp::physics
