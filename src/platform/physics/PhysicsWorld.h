#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/QueryFilter.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/ShapeGeometry.h"

namespace cp {
class Engine;
}

namespace cp::physics {

// The colliders of one engine and the queries over them. It lives on a persistent root object
// named kObjectName, made the first time something asks for it (of), so every scene of the
// engine shares it and no global holds it.
//
// Poses. Queries test the shapes where the colliders' transforms put them when the world last
// took their poses: at the first query of each frame, on registration, and whenever
// syncTransforms() is called (or every query, with autoSyncTransforms). Code that moves an
// object and queries again in the same frame calls syncTransforms() (or markMoved(), which
// defers it to the next query). The kit's motors move characters in lateUpdate, after the
// frame's updates have made their queries, so the next frame's first query sees the new poses.
//
// No query allocates: results go to the caller's hit record or to a vector it keeps.
class PhysicsWorld : public Component {
 public:
  static constexpr const char* kObjectName = "PhysicsWorld";
  static constexpr const char* kObjectPath = "/PhysicsWorld";  // a root, by path
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  PhysicsWorld() = default;
  // Copying a world would duplicate a registry; a copy starts empty.
  PhysicsWorld(const PhysicsWorld& other) : Component(other) {}
  ~PhysicsWorld() override = default;

  // The engine's world, made on first use.
  static PhysicsWorld& of(Engine& engine);
  // The engine's world if it exists; never makes one.
  static PhysicsWorld* find(Engine& engine);

  // Re-takes every pose on every query: slower, never stale.
  bool autoSyncTransforms = false;

  // Nearest hit along the ray within maxDistance. The direction need not be unit length.
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, const QueryFilter& filter = {});
  bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
               const QueryFilter& filter = {}) {
    return raycast(Ray{origin, direction}, maxDistance, hit, filter);
  }
  // Whether anything the filter admits lies on the ray within maxDistance.
  bool raycastAny(const Ray& ray, float maxDistance, const QueryFilter& filter = {});

  // Colliders touching the sphere, appended to `out` after clearing it; returns the count.
  int overlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                    const QueryFilter& filter = {});

  void syncTransforms();
  void markMoved() { stale_ = true; }

  int colliderCount() const { return static_cast<int>(entries_.size()); }

  // Registration, called by colliders as they are enabled and disabled.
  void add(Collider& collider);
  void remove(Collider& collider);

  void onDestroy() override;

 private:
  struct Entry {
    WorldShape shape;
    Collider* collider;  // registered colliders unregister before they go
    // What the shape was made from: the collider's key, and the pose clock then.
    Collider::ShapeKey key;
    std::uint64_t at = 0;
  };
  // The bounds again, four colliders to a block and one row per axis end, so that the first
  // test of a ray takes four colliders at once. Collider i is lane i % 4 of block i / 4; the
  // lanes past the last collider hold nothing and are masked off.
  static constexpr std::size_t kLanes = 4;
  struct alignas(16) BoundsBlock {
    float minX[kLanes], minY[kLanes], minZ[kLanes];
    float maxX[kLanes], maxY[kLanes], maxZ[kLanes];
  };
  Entry entryOf(Collider& collider) const;
  void setBounds(std::size_t index, const Bounds& bounds);
  void prepare();

  // Parallel to entries_: the first test streams through the bounds alone.
  std::vector<BoundsBlock> blocks_;
  std::vector<Entry> entries_;
  std::uint64_t syncedFrame_ = std::numeric_limits<std::uint64_t>::max();
  bool stale_ = true;
};

// Every collider on the object and its descendants (inactive ones too when asked).
void collidersInChildren(const GameObject& object, std::vector<const Collider*>& out,
                         bool includeInactive = false);

}  // namespace cp::physics
