/*
 * Finds how far along z a level reaches and turns the part of its arena up to there, plus the
 * level's own solid boxes, into geometry for a navigation mesh. The extent comes first, and both
 * crop functions cut at that one z, so floors and blocks end together. The level's own boxes go in
 * uncut.
 */
#include "mission/LevelGeometry.h"

#include <algorithm>

namespace cp {

// The ground ends a margin beyond the level's furthest point, so a short level builds a small
// mesh.
float LevelGeometry::levelExtentZ(const LevelFile& level) {
  float z = level.start.position.z;
  for (const auto& s : level.steps) z = std::max(z, s.marker.position.z);
  for (const auto& w : level.waves) {
    for (const auto& e : w) z = std::max(z, e.pose.position.z);
  }
  if (level.hasPrison) {
    for (const auto& b : level.prison.cell) z = std::max(z, b.center.z + b.size.z * 0.5f);
  }
  if (level.hasAlly) {
    z = std::max(z, level.ally.pose.position.z);
    for (const auto& spot : level.ally.route) z = std::max(z, spot.pose.position.z);
  }
  return z + kGroundMargin;
}

// Only the far end is cut: with maxZ 16, a box from z 10 to 20 becomes 10 to 16, centre 13 and
// depth 6.
std::optional<LevelBox> LevelGeometry::cropBox(LevelBox box, float maxZ) {
  const float lo = box.center.z - box.size.z * 0.5f;
  float hi = box.center.z + box.size.z * 0.5f;
  if (lo >= maxZ) {
    // A wall across the far end still closes the level: move it to the cut.
    if (box.size.x > box.size.z) {
      // Its near face lands exactly on maxZ, where the cropped floors end.
      box.center.z = maxZ + box.size.z * 0.5f;
      return box;
    }
    return std::nullopt;
  }
  hi = std::min(hi, maxZ);
  box.center.z = (lo + hi) * 0.5f;
  box.size.z = hi - lo;
  return box;
}

std::optional<Arena::Floor> LevelGeometry::cropFloor(Arena::Floor floor, float maxZ) {
  if (floor.minZ >= maxZ) return std::nullopt;
  floor.maxZ = std::min(floor.maxZ, maxZ);
  return floor;
}

nav::NavGeometry LevelGeometry::navGeometry(const LevelFile& level, const Arena& arena,
                                            glm::vec3 origin) {
  const float maxZ = levelExtentZ(level);
  nav::NavGeometry geometry;
  for (const Arena::Floor& floor : arena.floors) {
    if (const auto f = cropFloor(floor, maxZ)) {
      // Floors take only x and z from the origin while boxes take y too, so the two line up for an
      // origin at y 0, as levelOrigin gives.
      geometry.addFloor(origin.x + f->minX, origin.z + f->minZ, origin.x + f->maxX,
                        origin.z + f->maxZ, f->y);
    }
  }
  const auto solid = [&](const LevelBox& b, bool walkableTop) {
    // LevelBox holds full sizes; the halving turns them into half extents.
    geometry.addBox(origin + b.center, b.size * 0.5f, walkableTop);
  };
  for (const LevelBox& b : arena.blocks) {
    if (auto cropped = cropBox(b, maxZ)) solid(*cropped, true);
  }
  for (const auto& s : level.steps) {
    for (const LevelBox& b : s.cover) solid(b, false);
  }
  for (const auto& w : level.waves) {
    for (const auto& e : w) {
      if (e.hasCover) solid(e.cover, false);
    }
  }
  if (level.hasPrison) {
    for (const LevelBox& b : level.prison.cell) solid(b, false);
  }
  if (level.hasAlly && level.ally.hasCover) solid(level.ally.cover, false);
  if (level.hasAlly) {
    for (const auto& spot : level.ally.route) {
      if (spot.hasCover) solid(spot.cover, false);
    }
  }
  return geometry;
}

}  // namespace cp
