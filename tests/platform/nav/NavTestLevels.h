#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec3.hpp>
#include <utility>

#include "platform/nav/NavMesh.h"

namespace cp::nav::test {

// A 20 x 20 floor around the origin, the shape most tests start from.
inline constexpr float kFloorHalf = 10.0f;

inline NavGeometry openFloor() {
  NavGeometry geometry;
  geometry.addFloor(-kFloorHalf, -kFloorHalf, kFloorHalf, kFloorHalf, 0.0f);
  return geometry;
}

// A wall 1 thick, 3 tall and 8 long across the x axis at x = 0: going from x = -5 to x = 5
// along z = 0 means walking round one of its ends at z = +-4.
inline constexpr glm::vec3 kWallCenter{0.0f, 1.5f, 0.0f};
inline constexpr glm::vec3 kWallHalf{0.5f, 1.5f, 4.0f};

inline NavGeometry floorWithWall() {
  NavGeometry geometry = openFloor();
  geometry.addBox(kWallCenter, kWallHalf, false);
  return geometry;
}

// floorWithWall plus a separate 6 x 6 island at x 20..26 and a closed ring of walls around the
// point (-6, 0, 6).
inline constexpr glm::vec3 kIslandCenter{23.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kRingCenter{-6.0f, 0.0f, 6.0f};

inline NavGeometry levelWithUnreachableSpots() {
  NavGeometry geometry = floorWithWall();
  geometry.addFloor(20.0f, -3.0f, 26.0f, 3.0f, 0.0f);
  const float x = kRingCenter.x, z = kRingCenter.z, r = 2.5f;
  geometry.addBox({x, 1.5f, z - r}, {r + 0.25f, 1.5f, 0.25f}, false);
  geometry.addBox({x, 1.5f, z + r}, {r + 0.25f, 1.5f, 0.25f}, false);
  geometry.addBox({x - r, 1.5f, z}, {0.25f, 1.5f, r + 0.25f}, false);
  geometry.addBox({x + r, 1.5f, z}, {0.25f, 1.5f, r + 0.25f}, false);
  return geometry;
}

// Walls that reach alternately from the z = -10 and z = +10 edges, so the way from x = -9 to
// x = 9 zigzags through five gaps.
inline NavGeometry slalom() {
  NavGeometry geometry = openFloor();
  for (int i = 0; i < 5; ++i) {
    const float x = -6.0f + 3.0f * static_cast<float>(i);
    const float z = (i % 2 == 0) ? -3.0f : 3.0f;
    geometry.addBox({x, 1.5f, z}, {0.25f, 1.5f, 7.0f}, false);
  }
  return geometry;
}

inline NavMesh buildOrFail(const NavGeometry& geometry, const NavMeshSettings& settings = {}) {
  NavMeshBuildResult result = NavMesh::build(geometry, settings);
  EXPECT_TRUE(result.ok()) << result.error;
  if (!result.ok()) std::abort();
  return std::move(*result.mesh);
}

// Does segment ab, seen from above, pass through the open rectangle [lo, hi] in x and z?
inline bool segmentCrossesRect(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
  float t0 = 0.0f, t1 = 1.0f;
  const float start[2] = {a.x, a.z};
  const float delta[2] = {b.x - a.x, b.z - a.z};
  const float min[2] = {lo.x, lo.z};
  const float max[2] = {hi.x, hi.z};
  for (int axis = 0; axis < 2; ++axis) {
    if (delta[axis] == 0.0f) {
      if (start[axis] <= min[axis] || start[axis] >= max[axis]) return false;
      continue;
    }
    float ta = (min[axis] - start[axis]) / delta[axis];
    float tb = (max[axis] - start[axis]) / delta[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  return true;
}

}  // namespace cp::nav::test
