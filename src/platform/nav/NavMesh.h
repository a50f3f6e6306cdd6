#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavPath.h"

class dtNavMesh;

namespace cp::nav {

struct NavMeshBuildResult;

// One level's navigation mesh: built once with Recast, then queried with Detour.
//
// Queries reuse one search scratch owned by the mesh, so they never allocate, and a mesh must
// be queried from one thread at a time (the main loop).
//
// Heights: the mesh surface floats about one cell height above the floors it was built from.
// Every point a query returns (path corners, nearest points) is on that surface. Queries that
// take a point accept it at floor height or at mesh height alike.
class NavMesh {
 public:
  // Set on every walkable polygon; Detour's query filter matches polygons by these flags.
  static constexpr unsigned short kWalkablePolyFlag = 1;
  // Path ends are moved to the nearest mesh point no further than this.
  static constexpr float kSnapRadius = 3.0f;
  // Default horizontal tolerance of isOnMesh.
  static constexpr float kOnMeshRadius = 0.2f;
  // Vertical reach of isOnMesh and of the start of raycastBlocked: enough to span the gap
  // between a floor and the mesh above it, too little to reach a crate top or another storey.
  static constexpr float kOnMeshVerticalExtent = 0.5f;
  // How far off the mesh the start of raycastBlocked may lie (horizontally) and still be
  // taken as standing on it, for a character pushed slightly over an eroded edge.
  static constexpr float kRayStartRadius = 0.5f;

  static NavMeshBuildResult build(const NavGeometry& geometry,
                                  const NavMeshSettings& settings = {});

  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh();

  // Moves both ends to the nearest mesh point within kSnapRadius (see nearestPoint), then finds
  // the polygon corridor and its corners. Returns false, with the path invalid, when an end has
  // no mesh point in reach or the search fails; true for a complete or a partial path.
  bool calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) const;

  // True when some mesh point lies within `radius` of p horizontally and within
  // kOnMeshVerticalExtent vertically.
  bool isOnMesh(glm::vec3 p, float radius = kOnMeshRadius) const;

  // True when walking the mesh in a straight line from `from` towards `to` (seen from above)
  // runs into a mesh boundary before reaching `to`. A start with no mesh point within
  // kRayStartRadius counts as blocked.
  bool raycastBlocked(glm::vec3 from, glm::vec3 to) const;

  // The mesh point nearest to p by straight-line distance, if one lies within `radius`. Ranking
  // by true distance rather than Detour's own (which treats anything within a step height
  // above or below a polygon as on it) keeps a point beside a crate from snapping onto its top.
  std::optional<glm::vec3> nearestPoint(glm::vec3 p, float radius = kSnapRadius) const;

  const NavMeshSettings& settings() const;
  int polyCount() const;
  // Bounds of the mesh's source geometry.
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;

  // The Detour mesh underneath, for tools and benchmarks that talk to Detour directly.
  const dtNavMesh* detourNavMesh() const;

 private:
  struct Impl;
  explicit NavMesh(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

// Either a mesh or the reason there is none.
struct NavMeshBuildResult {
  std::optional<NavMesh> mesh;
  std::string error;  // empty when mesh is set

  bool ok() const { return mesh.has_value(); }
  explicit operator bool() const { return ok(); }
};

}  // namespace cp::nav
