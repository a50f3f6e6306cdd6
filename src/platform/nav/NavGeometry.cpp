/*
 * Collects level geometry: triangles go into one shared vertex and index list, boxes into a list
 * of their own. Floors are turned into two triangles and take the same checked path as other
 * triangles. Bad triangle input is not thrown but kept as an error text, which stays until
 * clear().
 */
#include "platform/nav/NavGeometry.h"

#include <algorithm>
#include <utility>

namespace cp::nav {

void NavGeometry::addTriangles(std::span<const glm::vec3> vertices, std::span<const int> indices) {
  if (indices.size() % 3 != 0) {
    fail("index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    return;
  }
  // Every index is checked before anything is appended, so a rejected call leaves the geometry
  // unchanged.
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
      fail("index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
           ") is out of range for " + std::to_string(vertices.size()) + " vertices");
      return;
    }
  }
  // Shifts the caller's indices past the vertices already stored: with 4 present, index 2 becomes
  // 6.
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.reserve(indices_.size() + indices.size());
  for (int index : indices) indices_.push_back(base + index);
}

void NavGeometry::addFloor(float x0, float z0, float x1, float z1, float y) {
  const float minX = std::min(x0, x1), maxX = std::max(x0, x1);
  const float minZ = std::min(z0, z1), maxZ = std::max(z0, z1);
  // For a unit floor, the first triangle's edges (0,0,1) and (1,0,1) cross to (0,1,0), which is
  // up.
  const glm::vec3 corners[] = {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}};
  // Wound so that the face normal points up; Recast treats the other winding as a ceiling.
  const int indices[] = {0, 1, 2, 0, 2, 3};
  addTriangles(corners, indices);
}

void NavGeometry::addBox(glm::vec3 center, glm::vec3 halfExtents, bool walkableTop) {
  addBox(center, halfExtents, 0.0f, walkableTop);
}

void NavGeometry::addBox(glm::vec3 center, glm::vec3 halfExtents, float yawRadians,
                         bool walkableTop) {
  boxes_.push_back(Box{center, halfExtents, yawRadians, walkableTop});
}

void NavGeometry::clear() {
  vertices_.clear();
  indices_.clear();
  boxes_.clear();
  error_.clear();
}

void NavGeometry::fail(std::string message) {
  // Later failures don't overwrite the first.
  if (error_.empty()) error_ = std::move(message);
}

}  // namespace cp::nav
