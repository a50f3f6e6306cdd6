#pragma once

#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

namespace cp::nav {

// The level as the mesh builder sees it: walkable triangles (y up, counter-clockwise seen from
// above, so cross(b - a, c - a) points up) plus solid boxes for cover and obstacles.
//
// Boxes are not turned into triangles: they are voxelised as solid columns, so nothing can be
// walkable inside them, and their tops stay walkable (if asked) for the agent to reach when a
// step or ramp leads there.
class NavGeometry {
 public:
  struct Box {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    float yawRadians = 0.0f;  // turn about +y, as glm::rotate(yaw, {0, 1, 0}) would turn it
    bool walkableTop = true;
  };

  // Appends triangles; indices refer to `vertices`. A bad index or a count that is not a whole
  // number of triangles is remembered and reported by the build.
  void addTriangles(std::span<const glm::vec3> vertices, std::span<const int> indices);

  // A flat walkable rectangle at height y between the two x/z corners (in any order).
  void addFloor(float x0, float z0, float x1, float z1, float y);

  void addBox(glm::vec3 center, glm::vec3 halfExtents, bool walkableTop = true);
  void addBox(glm::vec3 center, glm::vec3 halfExtents, float yawRadians, bool walkableTop = true);

  std::span<const glm::vec3> vertices() const { return vertices_; }
  std::span<const int> indices() const { return indices_; }
  std::span<const Box> boxes() const { return boxes_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  bool empty() const { return indices_.empty() && boxes_.empty(); }

  // The first problem met while adding geometry; empty while all input was well formed.
  const std::string& error() const { return error_; }

  void clear();

 private:
  void fail(std::string message);

  std::vector<glm::vec3> vertices_;
  std::vector<int> indices_;
  std::vector<Box> boxes_;
  std::string error_;
};

}  // namespace cp::nav
