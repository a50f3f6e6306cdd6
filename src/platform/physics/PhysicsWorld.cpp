#include "platform/physics/PhysicsWorld.h"

#include <bit>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cp::physics {

namespace {

bool inTree(const Collider& collider, const GameObject& root) {
  return collider.transform().isChildOf(root.transform());
}

// The slab test of rayHitsBounds over one block of bounds: bit k set when lane k passes. The
// lanes compute exactly what the one-collider test computes (the same products, differences and
// comparisons, min and max taking their operands in glm's order so that even a NaN falls the
// same way), so a lane passes exactly when the one-collider test would.
#if defined(__SSE2__)
struct RayLanes {
  __m128 invX, invY, invZ, oX, oY, oZ;
  RayLanes(glm::vec3 originTimesInv, glm::vec3 inv)
      : invX(_mm_set1_ps(inv.x)),
        invY(_mm_set1_ps(inv.y)),
        invZ(_mm_set1_ps(inv.z)),
        oX(_mm_set1_ps(originTimesInv.x)),
        oY(_mm_set1_ps(originTimesInv.y)),
        oZ(_mm_set1_ps(originTimesInv.z)) {}
};

// glm::min(x, y) is (y < x) ? y : x and _mm_min_ps(a, b) is (a < b) ? a : b: swap the operands.
inline __m128 glmMin(__m128 x, __m128 y) { return _mm_min_ps(y, x); }
inline __m128 glmMax(__m128 x, __m128 y) { return _mm_max_ps(y, x); }

template <class Block>
unsigned passingLanes(const Block& b, const RayLanes& r, float maxDistance) {
  const __m128 t1x = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(b.minX), r.invX), r.oX);
  const __m128 t1y = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(b.minY), r.invY), r.oY);
  const __m128 t1z = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(b.minZ), r.invZ), r.oZ);
  const __m128 t2x = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(b.maxX), r.invX), r.oX);
  const __m128 t2y = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(b.maxY), r.invY), r.oY);
  const __m128 t2z = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(b.maxZ), r.invZ), r.oZ);
  const __m128 enter = glmMax(glmMax(glmMin(t1x, t2x), glmMin(t1y, t2y)),
                              glmMax(glmMin(t1z, t2z), _mm_setzero_ps()));
  const __m128 exit = glmMin(glmMin(glmMax(t1x, t2x), glmMax(t1y, t2y)),
                             glmMin(glmMax(t1z, t2z), _mm_set1_ps(maxDistance)));
  return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(enter, exit)));
}
#else
struct RayLanes {
  glm::vec3 originTimesInv, inv;
};

template <class Block>
unsigned passingLanes(const Block& b, const RayLanes& r, float maxDistance) {
  unsigned mask = 0;
  for (std::size_t k = 0; k < std::size(b.minX); ++k) {
    const Bounds lane{{b.minX[k], b.minY[k], b.minZ[k]}, {b.maxX[k], b.maxY[k], b.maxZ[k]}};
    if (rayHitsBounds(r.originTimesInv, r.inv, lane, maxDistance)) mask |= 1u << k;
  }
  return mask;
}
#endif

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

// The object is created under the name that find() looks up by path. If the two constants stopped
// matching, each call would make another world.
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
  if (blocks_.size() * kLanes < entries_.size()) blocks_.push_back({});
  setBounds(entries_.size() - 1, entries_.back().shape.bounds);
}

void PhysicsWorld::setBounds(std::size_t index, const Bounds& bounds) {
  BoundsBlock& block = blocks_[index / kLanes];
  const std::size_t k = index % kLanes;
  block.minX[k] = bounds.min.x;
  block.minY[k] = bounds.min.y;
  block.minZ[k] = bounds.min.z;
  block.maxX[k] = bounds.max.x;
  block.maxY[k] = bounds.max.y;
  block.maxZ[k] = bounds.max.z;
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
    setBounds(at, entries_[at].shape.bounds);
    entries_[at].collider->worldIndex_ = index;
  }
  entries_.pop_back();
  if (blocks_.size() > (entries_.size() + kLanes - 1) / kLanes) blocks_.pop_back();
  collider.worldIndex_ = -1;
}

void PhysicsWorld::onDestroy() {
  for (Entry& e : entries_) e.collider->worldIndex_ = -1;
  entries_.clear();
  blocks_.clear();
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
    setBounds(i, e.shape.bounds);
  }
  syncedFrame_ = engine().frameCount();
  stale_ = false;
}

void PhysicsWorld::prepare() {
  // Later queries in a frame reuse the poses taken by the first, unless markMoved() was called in
  // between.
  if (autoSyncTransforms || stale_ || syncedFrame_ != engine().frameCount()) syncTransforms();
}

// The lanes of block b that hold a collider.
static unsigned occupiedLanes(std::size_t block, std::size_t count, std::size_t lanes) {
  const std::size_t first = block * lanes;
  return count - first >= lanes ? (1u << lanes) - 1u : (1u << (count - first)) - 1u;
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                           const QueryFilter& filter) {
  const float len = glm::length(ray.direction);
  if (!(len > 0.f) || !(maxDistance > 0.f)) return false;
  prepare();
  const glm::vec3 dir = ray.direction / len;
  const glm::vec3 inv = safeInverse(dir);
  const glm::vec3 originTimesInv = ray.origin * inv;
  const RayLanes lanes{originTimesInv, inv};
  float best = maxDistance;
  const Entry* found = nullptr;
  glm::vec3 foundNormal(0.f);
  const std::size_t n = entries_.size();
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    // A block's lanes are tested against the nearest hit so far; one that passes is tested
    // again once the hits before it in its block have drawn the limit in, so every collider
    // meets the same test, in the same order, as it would alone.
    unsigned mask = passingLanes(blocks_[b], lanes, best) & occupiedLanes(b, n, kLanes);
    for (; mask != 0; mask &= mask - 1) {
      const Entry& e = entries_[b * kLanes + static_cast<std::size_t>(std::countr_zero(mask))];
      if (!rayHitsBounds(originTimesInv, inv, e.shape.bounds, best)) continue;
      float t = 0.f;
      glm::vec3 normal(0.f);
      if (!raycastShape(e.shape, ray.origin, dir, best, t, normal)) continue;
      if (!filter.admits(*e.collider)) continue;
      best = t;
      found = &e;
      foundNormal = normal;
    }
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
  const RayLanes lanes{originTimesInv, inv};
  const std::size_t n = entries_.size();
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    unsigned mask = passingLanes(blocks_[b], lanes, maxDistance) & occupiedLanes(b, n, kLanes);
    for (; mask != 0; mask &= mask - 1) {
      const Entry& e = entries_[b * kLanes + static_cast<std::size_t>(std::countr_zero(mask))];
      float t = 0.f;
      glm::vec3 normal(0.f);
      if (raycastShape(e.shape, ray.origin, dir, maxDistance, t, normal) &&
          filter.admits(*e.collider)) {
        return true;
      }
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
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Bounds& b = entries_[i].shape.bounds;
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

void collidersInChildren(const GameObject& object, std::vector<const Collider*>& out,
                         bool includeInactive) {
  object.getComponentsInChildren(out, includeInactive);
}

}  // namespace cp::physics
