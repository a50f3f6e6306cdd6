/*
 * Places shapes in the world and does the geometry behind the queries. Pose::of folds a transform
 * chain into one pose, and the WorldShape factories turn placed dimensions into a shape with its
 * enclosing bounds. raycastShape and closestPoint then branch on the kind of shape, and
 * overlapsSphere builds on closestPoint. The ray tests need a unit direction, because they return
 * the ray parameter as a distance and leave the direction's squared length out of their
 * quadratics. No state is kept between calls.
 */
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Transform.h"

namespace cp::physics {

namespace {

constexpr float kParallelEpsilon = 1e-8f;

// Entry of a ray into a sphere; false when the origin is inside or the sphere is missed.
bool raySphere(glm::vec3 origin, glm::vec3 direction, glm::vec3 center, float radius,
               float maxDistance, float& distance) {
  const glm::vec3 m = origin - center;
  const float c = glm::dot(m, m) - radius * radius;
  if (c <= 0.f) return false;
  // Half the usual linear term, so the roots are -b ± sqrt(b * b - c). From 5 units away, straight
  // at a sphere of radius 1: b = -5, c = 24, disc = 1, giving an entry at 4.
  const float b = glm::dot(m, direction);
  if (b > 0.f) return false;  // outside and pointing away
  const float disc = b * b - c;
  if (disc < 0.f) return false;
  const float t = -b - std::sqrt(disc);
  if (t <= 0.f || t > maxDistance) return false;
  distance = t;
  return true;
}

// Works in the box's own axes, narrowing the span [enter, exit] in which the ray is inside all the
// slabs so far. The last slab entered gives both the distance and the face normal.
bool rayBox(const WorldShape& s, glm::vec3 origin, glm::vec3 direction, float maxDistance,
            float& distance, glm::vec3& normal) {
  const glm::vec3 rel = origin - s.center;
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 1.f;
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(rel, s.axes[i]);
    const float d = glm::dot(direction, s.axes[i]);
    const float h = s.halfExtents[i];
    // A ray parallel to the slab never crosses its faces: it is either outside for good or
    // unconstrained by this axis.
    if (std::abs(d) < kParallelEpsilon) {
      if (o < -h || o > h) return false;
      continue;
    }
    // With h = 1, o = 5 and d = -1 these are 6 and 4. The swap makes 4 the entry, and the sign
    // turns to +1 for the positive face.
    float t1 = (-h - o) / d;
    float t2 = (h - o) / d;
    // Entering through the face on the side the ray comes from.
    float sign = -1.f;
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.f;
    }
    if (t1 > enter) {
      enter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  // An entry at or below 0 means the origin is inside the box or the box lies behind it.
  if (enterAxis < 0 || enter <= 0.f || enter > maxDistance) return false;
  distance = enter;
  normal = s.axes[enterAxis] * enterSign;
  return true;
}

bool rayCapsule(const WorldShape& s, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                float& distance, glm::vec3& normal) {
  const float r = s.radius;
  const glm::vec3 toAxis = closestOnSegment(origin, s.a, s.b);
  if (glm::dot(toAxis, toAxis) <= r * r) return false;  // starts inside
  float best = std::numeric_limits<float>::infinity();
  // The capsule is a finite cylinder capped by two spheres; the first entry into any of the
  // three is the entry into the whole.
  const glm::vec3 ba = s.b - s.a;
  const glm::vec3 oa = origin - s.a;
  const float baba = glm::dot(ba, ba);
  if (baba > kParallelEpsilon) {
    const float bard = glm::dot(ba, direction);
    const float baoa = glm::dot(ba, oa);
    const float rdoa = glm::dot(direction, oa);
    const float oaoa = glm::dot(oa, oa);
    // This is baba times the squared sine of the angle between ray and axis. Near 0 the ray runs
    // along the axis, where the division would blow up and only the caps can be entered.
    const float qa = baba - bard * bard;
    if (qa > kParallelEpsilon * baba) {
      const float qb = baba * rdoa - baoa * bard;
      const float qc = baba * oaoa - baoa * baoa - r * r * baba;
      const float h = qb * qb - qa * qc;
      if (h >= 0.f) {
        const float t = (-qb - std::sqrt(h)) / qa;
        // Position along the axis scaled by baba, so 0 is end a and baba is end b. A hit on the
        // infinite cylinder beyond either end is left to the cap spheres.
        const float y = baoa + t * bard;
        if (t > 0.f && y > 0.f && y < baba) best = t;
      }
    }
  }
  float t = 0.f;
  if (raySphere(origin, direction, s.a, r, maxDistance, t)) best = std::min(best, t);
  if (raySphere(origin, direction, s.b, r, maxDistance, t)) best = std::min(best, t);
  if (!(best <= maxDistance)) return false;
  distance = best;
  const glm::vec3 p = origin + direction * best;
  // closestOnSegment returns an offset from p, so adding p gives the point on the axis.
  const glm::vec3 q = p + closestOnSegment(p, s.a, s.b);
  normal = r > 0.f ? (p - q) / r : -direction;
  return true;
}

void finishBounds(WorldShape& s, glm::vec3 min, glm::vec3 max) {
  s.bounds.min = min;
  s.bounds.max = max;
}

}  // namespace

Pose Pose::of(const Transform& transform) {
  Pose pose{transform.localPosition(), transform.localRotation(), transform.localScale()};
  for (const Transform* p = transform.parent(); p; p = p->parent()) {
    // The parent's scale applies before its rotation, and its position comes last. A child at x =
    // 1 under an unrotated parent at x = 10 with scale 2 lands at 12.
    pose.position = p->localPosition() + p->localRotation() * (p->localScale() * pose.position);
    pose.rotation = p->localRotation() * pose.rotation;
    pose.scale = p->localScale() * pose.scale;
  }
  return pose;
}

glm::vec3 Pose::axis(int i) const {
  glm::vec3 unit(0.f);
  unit[i] = 1.f;
  return rotation * unit;
}

glm::vec3 safeInverse(glm::vec3 d) {
  constexpr float kTiny = 1e-12f;
  glm::vec3 inv;
  for (int i = 0; i < 3; ++i) {
    // copysign keeps the side the ray leans to. A true zero would give infinity, and infinity
    // times a zero coordinate is NaN in the slab test.
    const float c = std::abs(d[i]) < kTiny ? std::copysign(kTiny, d[i]) : d[i];
    inv[i] = 1.f / c;
  }
  return inv;
}

WorldShape WorldShape::box(glm::vec3 center, const glm::vec3 (&axes)[3], glm::vec3 halfExtents) {
  WorldShape s;
  s.kind = Kind::Box;
  s.center = center;
  for (int i = 0; i < 3; ++i) s.axes[i] = axes[i];
  s.halfExtents = halfExtents;
  glm::vec3 reach(0.f);
  // Sums what each turned axis adds to each world axis. A unit-half-extent cube turned 45 degrees
  // about y reaches about 1.414 in x and z, and 1 in y.
  for (int i = 0; i < 3; ++i) reach += glm::abs(axes[i]) * halfExtents[i];
  finishBounds(s, center - reach, center + reach);
  return s;
}

WorldShape WorldShape::sphere(glm::vec3 center, float radius) {
  WorldShape s;
  s.kind = Kind::Sphere;
  s.center = center;
  s.radius = radius;
  finishBounds(s, center - glm::vec3(radius), center + glm::vec3(radius));
  return s;
}

WorldShape WorldShape::capsule(glm::vec3 a, glm::vec3 b, float radius) {
  WorldShape s;
  s.kind = Kind::Capsule;
  s.a = a;
  s.b = b;
  s.center = (a + b) * 0.5f;
  s.radius = radius;
  finishBounds(s, glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius));
  return s;
}

glm::vec3 closestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Coinciding ends would divide by zero below, so the offset to a is returned.
  if (!(len2 > 0.f)) return a - p;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
  return a + ab * t - p;
}

bool raycastShape(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                  float& distance, glm::vec3& normal) {
  switch (shape.kind) {
    case WorldShape::Kind::Box:
      return rayBox(shape, origin, direction, maxDistance, distance, normal);
    case WorldShape::Kind::Sphere:
      if (!raySphere(origin, direction, shape.center, shape.radius, maxDistance, distance)) {
        return false;
      }
      normal = (origin + direction * distance - shape.center) / shape.radius;
      return true;
    case WorldShape::Kind::Capsule:
      return rayCapsule(shape, origin, direction, maxDistance, distance, normal);
  }
  return false;
}

glm::vec3 closestPoint(const WorldShape& shape, glm::vec3 p) {
  switch (shape.kind) {
    case WorldShape::Kind::Box: {
      const glm::vec3 rel = p - shape.center;
      glm::vec3 out = shape.center;
      for (int i = 0; i < 3; ++i) {
        // Clamping each local coordinate pulls an outside point to the nearest face, edge or
        // corner and leaves an inside point where it was.
        const float d =
            std::clamp(glm::dot(rel, shape.axes[i]), -shape.halfExtents[i], shape.halfExtents[i]);
        out += shape.axes[i] * d;
      }
      return out;
    }
    case WorldShape::Kind::Sphere: {
      const glm::vec3 d = p - shape.center;
      const float len = glm::length(d);
      // Also catches p at the centre, before the division by len.
      if (len <= shape.radius) return p;
      return shape.center + d * (shape.radius / len);
    }
    case WorldShape::Kind::Capsule: {
      const glm::vec3 toAxis = closestOnSegment(p, shape.a, shape.b);
      const float len = glm::length(toAxis);
      if (len <= shape.radius) return p;
      // Goes toward the axis by len - radius: at distance 3 with radius 1 the factor is 2/3, a
      // move of 2.
      return p + toAxis * (1.f - shape.radius / len);
    }
  }
  return p;
}

bool overlapsSphere(const WorldShape& shape, glm::vec3 center, float radius) {
  // A centre inside the shape gives distance 0 and so overlaps, unlike a ray starting inside. Mere
  // touching counts too.
  const glm::vec3 d = closestPoint(shape, center) - center;
  return glm::dot(d, d) <= radius * radius;
}

}  // namespace cp::physics
