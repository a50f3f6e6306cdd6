#pragma once

#include <glm/vec3.hpp>
#include <optional>

#include "mission/LevelFile.h"
#include "platform/nav/NavGeometry.h"

namespace cp {

// Where a level stands in the mission scene and how much of its arena it uses. The scene, the
// level's navigation mesh and the level tools (the map, the report) all cut it the same way, so
// what a tool measures is what a mission is fought on.
class LevelGeometry {
 public:
  // Levels stand this far apart along x, so no shot or probe ever crosses into another.
  static constexpr float kLevelSpacing = 100.f;
  // A level's ground ends this far beyond its furthest character or marker.
  static constexpr float kGroundMargin = 14.f;

  // Level n (1-based) in the mission scene.
  static glm::vec3 levelOrigin(int n) {
    return {kLevelSpacing * static_cast<float>(n - 1), 0.f, 0.f};
  }
  // Where the level's ground ends along z: kGroundMargin beyond its furthest point.
  static float levelExtentZ(const LevelFile& level);
  // A box of the arena cut at the level's far end; none when it lies wholly beyond.
  static std::optional<LevelBox> cropBox(LevelBox box, float maxZ);
  // A floor of the arena cut at the level's far end; none when it starts beyond.
  static std::optional<Arena::Floor> cropFloor(Arena::Floor floor, float maxZ);
  // The level's walkable geometry, placed at its origin.
  static nav::NavGeometry navGeometry(const LevelFile& level, const Arena& arena, glm::vec3 origin);
};

}  // namespace cp
