#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>

namespace cp::nav {

enum class NavPathStatus : int {
  PathComplete = 0,  // the corners end at the requested goal (moved onto the mesh)
  PathPartial = 1,   // the goal cannot be reached; the corners end at the nearest reachable spot
  PathInvalid = 2,   // no path: an end is off the mesh, or the query failed
};

// A path the caller keeps and hands to NavMesh::calculatePath again and again. All storage is
// inline and fixed, so requesting a path never allocates.
//
// Corners lie on the mesh surface, which floats about one cell height (0.2 by default) above
// the level's floors; compare heights with that in mind, or compare flat distances.
class NavPath {
 public:
  static constexpr int kMaxPolys = 256;
  static constexpr int kMaxCorners = 256;

  // Copies up to bufferSize corners into buffer and returns how many corners the path has,
  // which may be more than were copied. A null buffer or a size of 0 only counts.
  int getCorners(glm::vec3* buffer, int bufferSize) const;

  NavPathStatus status() const { return status_; }
  int cornerCount() const { return cornerCount_; }
  glm::vec3 corner(int index) const;  // index in [0, cornerCount())
  int polyCount() const { return polyCount_; }

  // The points the path was asked for.
  glm::vec3 requestedStart() const { return requestedStart_; }
  glm::vec3 requestedEnd() const { return requestedEnd_; }
  // Where the path really runs between on the mesh: the snapped start and the last corner.
  // For an invalid path these are the requested points.
  glm::vec3 start() const { return start_; }
  glm::vec3 end() const { return end_; }

  // Back to an invalid path with no corners, as freshly made.
  void clear();

 private:
  friend class NavMesh;

  std::array<std::uint32_t, kMaxPolys> polys_{};
  std::array<float, kMaxCorners * 3> corners_{};
  int polyCount_ = 0;
  int cornerCount_ = 0;
  NavPathStatus status_ = NavPathStatus::PathInvalid;
  glm::vec3 requestedStart_{0.0f};
  glm::vec3 requestedEnd_{0.0f};
  glm::vec3 start_{0.0f};
  glm::vec3 end_{0.0f};
};

}  // namespace cp::nav
