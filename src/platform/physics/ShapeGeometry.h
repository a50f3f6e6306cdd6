#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cp {
class Transform;
}

namespace cp::physics {

// Where an object is in the world: position, rotation and the scale along its own axes (the
// product of the scales up its parent chain).
struct Pose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};

  // Composed up the parent chain from the local poses, without building matrices.
  static Pose of(const Transform& transform);
  glm::vec3 axis(int i) const;
  glm::vec3 point(glm::vec3 local) const { return position + rotation * (scale * local); }
};

// Axis-aligned bounds.
struct Bounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};
};

// A collider's shape placed in the world: what the queries test against. Colliders fill it
// from their transform; the world keeps one per registered collider so a query never walks the
// object tree.
struct WorldShape {
  enum class Kind : unsigned char { Box, Sphere, Capsule };
  Kind kind = Kind::Sphere;
  glm::vec3 center{0.f};
  // Box: unit axes and half extents along them.
  glm::vec3 axes[3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};
  glm::vec3 halfExtents{0.f};
  // Sphere and capsule radius; a capsule is the set of points within `radius` of segment a-b.
  float radius = 0.f;
  glm::vec3 a{0.f};
  glm::vec3 b{0.f};
  Bounds bounds;  // for the cheap first test

  static WorldShape box(glm::vec3 center, const glm::vec3 (&axes)[3], glm::vec3 halfExtents);
  static WorldShape sphere(glm::vec3 center, float radius);
  static WorldShape capsule(glm::vec3 a, glm::vec3 b, float radius);
};

// A ray that starts inside a shape does not hit it: only surfaces the ray enters count, so a
// shot from inside a character's own capsule or a probe from inside a trigger volume is not
// stopped at its origin.
//
// Entry distance along a unit direction, in (0, maxDistance]; false when the ray misses.
bool raycastShape(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                  float& distance, glm::vec3& normal);

// 1 / direction per axis, with components near 0 nudged so the result stays finite: the slab
// test below then needs no special case for a ray parallel to a slab.
glm::vec3 safeInverse(glm::vec3 direction);

// Slab test of a ray against bounds within [0, maxDistance]; invDirection from safeInverse.
inline bool rayHitsBounds(glm::vec3 originTimesInv, glm::vec3 invDirection, const Bounds& b,
                          float maxDistance) {
  const glm::vec3 t1 = b.min * invDirection - originTimesInv;
  const glm::vec3 t2 = b.max * invDirection - originTimesInv;
  const glm::vec3 lo = glm::min(t1, t2);
  const glm::vec3 hi = glm::max(t1, t2);
  const float enter = glm::max(glm::max(lo.x, lo.y), glm::max(lo.z, 0.f));
  const float exit = glm::min(glm::min(hi.x, hi.y), glm::min(hi.z, maxDistance));
  return enter <= exit;
}

// The point of the shape (surface or inside) nearest to p; p itself when p is inside.
glm::vec3 closestPoint(const WorldShape& shape, glm::vec3 p);

// Whether the shape and the sphere share a point.
bool overlapsSphere(const WorldShape& shape, glm::vec3 center, float radius);

// From p to the nearest point of segment a-b (a point when the ends coincide).
glm::vec3 closestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b);

}  // namespace cp::physics
