#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <type_traits>
#include <utility>

#include "platform/nav/NavMeshBuilder.h"

namespace cp::nav {
namespace {

static_assert(std::is_same_v<dtPolyRef, std::uint32_t>,
              "NavPath stores 32-bit polygon references, as Debian's Detour uses");

struct MeshFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

const float* data(const glm::vec3& v) { return glm::value_ptr(v); }
float* data(glm::vec3& v) { return glm::value_ptr(v); }

// Detour's own nearest-polygon search counts a point as on any polygon it lies within a step
// height above or below, which lets a point on the floor beside a crate land on the crate's
// top. This one ranks each candidate polygon's nearest point by true distance instead.
//
// It also keeps the candidate nearest horizontally among those within a height band, for the
// on-mesh test. The band is checked here because Detour clamps the search box to the tile's
// bounds, so a box wholly below the mesh still meets the lowest polygons.
class NearestPolyQuery : public dtPolyQuery {
 public:
  NearestPolyQuery(const dtNavMeshQuery& query, glm::vec3 center, float heightBand)
      : query_(query), center_(center), heightBand_(heightBand) {}

  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      glm::vec3 closest;
      if (dtStatusFailed(
              query_.closestPointOnPoly(refs[i], data(center_), data(closest), nullptr))) {
        continue;
      }
      const glm::vec3 d = closest - center_;
      const float flatSquared = d.x * d.x + d.z * d.z;
      const float distanceSquared = flatSquared + d.y * d.y;
      if (distanceSquared < nearest_.distanceSquared) {
        nearest_ = {refs[i], closest, distanceSquared};
      }
      if (std::abs(d.y) <= heightBand_ && flatSquared < nearestFlat_.distanceSquared) {
        nearestFlat_ = {refs[i], closest, flatSquared};
      }
    }
  }

  struct Candidate {
    dtPolyRef ref = 0;
    glm::vec3 point{0.0f};
    float distanceSquared = FLT_MAX;
  };
  // Nearest by straight-line distance.
  const Candidate& nearest() const { return nearest_; }
  // Nearest by horizontal distance, within the height band.
  const Candidate& nearestFlat() const { return nearestFlat_; }

 private:
  const dtNavMeshQuery& query_;
  glm::vec3 center_;
  float heightBand_;
  Candidate nearest_;
  Candidate nearestFlat_;
};

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

struct NavMesh::Impl {
  std::unique_ptr<dtNavMesh, MeshFree> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  dtQueryFilter filter;
  NavMeshSettings settings;
  int polyCount = 0;
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};

  struct Snap {
    dtPolyRef ref = 0;
    glm::vec3 point{0.0f};
  };

  // The nearest mesh point within a sphere of `radius`.
  Snap snap(glm::vec3 p, float radius) const {
    if (!finite(p) || !(radius > 0.0f) || !std::isfinite(radius)) return {};
    const glm::vec3 halfExtents(radius);
    NearestPolyQuery search(*query, p, radius);
    if (dtStatusFailed(query->queryPolygons(data(p), data(halfExtents), &filter, &search))) {
      return {};
    }
    const auto& best = search.nearest();
    if (best.ref == 0 || best.distanceSquared > radius * radius) return {};
    return {best.ref, best.point};
  }

  // The horizontally nearest mesh point within `radius` horizontally and
  // kOnMeshVerticalExtent vertically.
  Snap snapFlat(glm::vec3 p, float radius) const {
    if (!finite(p) || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    const glm::vec3 halfExtents(radius, kOnMeshVerticalExtent, radius);
    NearestPolyQuery search(*query, p, kOnMeshVerticalExtent);
    if (dtStatusFailed(query->queryPolygons(data(p), data(halfExtents), &filter, &search))) {
      return {};
    }
    const auto& best = search.nearestFlat();
    if (best.ref == 0 || best.distanceSquared > radius * radius) return {};
    return {best.ref, best.point};
  }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

NavMeshBuildResult NavMesh::build(const NavGeometry& geometry, const NavMeshSettings& settings) {
  NavMeshBuildResult result;
  NavMeshBuilder::Result tile = NavMeshBuilder::build(geometry, settings);
  if (!tile.data) {
    result.error = "nav mesh: " + tile.error;
    return result;
  }

  auto impl = std::make_unique<Impl>();
  impl->mesh.reset(dtAllocNavMesh());
  if (!impl->mesh) {
    result.error = "nav mesh: out of memory for the Detour mesh";
    return result;
  }
  // On success the mesh owns the tile data and frees it with itself.
  if (dtStatusFailed(impl->mesh->init(tile.data.get(), tile.size, DT_TILE_FREE_DATA))) {
    result.error = "nav mesh: Detour rejected the tile";
    return result;
  }
  tile.data.release();

  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), settings.maxQueryNodes))) {
    result.error = "nav mesh: could not set up the path query";
    return result;
  }
  impl->filter.setIncludeFlags(kWalkablePolyFlag);
  impl->filter.setExcludeFlags(0);
  impl->settings = settings;
  impl->polyCount = tile.polyCount;
  impl->boundsMin = tile.boundsMin;
  impl->boundsMax = tile.boundsMax;
  result.mesh.emplace(NavMesh(std::move(impl)));
  return result;
}

bool NavMesh::calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) const {
  path.clear();
  path.requestedStart_ = path.start_ = from;
  path.requestedEnd_ = path.end_ = to;
  if (!impl_) return false;

  const Impl::Snap start = impl_->snap(from, kSnapRadius);
  const Impl::Snap goal = impl_->snap(to, kSnapRadius);
  if (start.ref == 0 || goal.ref == 0) return false;

  dtPolyRef* polys = path.polys_.data();
  int polyCount = 0;
  const dtStatus found =
      impl_->query->findPath(start.ref, goal.ref, data(start.point), data(goal.point),
                             &impl_->filter, polys, &polyCount, NavPath::kMaxPolys);
  if (dtStatusFailed(found) || polyCount == 0) return false;

  // Detour flags an unreachable goal on findPath only; a corridor cut short by its capacity
  // misses the goal too.
  const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[polyCount - 1] != goal.ref;
  glm::vec3 end = goal.point;
  if (partial) {
    // Aim at the reachable spot nearest the goal, on the surface of the corridor's last polygon.
    if (dtStatusFailed(impl_->query->closestPointOnPoly(polys[polyCount - 1], data(goal.point),
                                                        data(end), nullptr))) {
      return false;
    }
  }

  int cornerCount = 0;
  const dtStatus straight = impl_->query->findStraightPath(
      data(start.point), data(end), polys, polyCount, path.corners_.data(), nullptr, nullptr,
      &cornerCount, NavPath::kMaxCorners);
  if (dtStatusFailed(straight) || cornerCount == 0) return false;

  path.polyCount_ = polyCount;
  path.cornerCount_ = cornerCount;
  path.start_ = start.point;
  path.end_ = path.corner(cornerCount - 1);
  path.status_ = partial ? NavPathStatus::PathPartial : NavPathStatus::PathComplete;
  return true;
}

bool NavMesh::isOnMesh(glm::vec3 p, float radius) const {
  if (!impl_) return false;
  return impl_->snapFlat(p, radius).ref != 0;
}

bool NavMesh::raycastBlocked(glm::vec3 from, glm::vec3 to) const {
  if (!impl_ || !finite(to)) return true;
  const Impl::Snap start = impl_->snapFlat(from, kRayStartRadius);
  if (start.ref == 0) return true;
  dtRaycastHit hit{};
  if (dtStatusFailed(
          impl_->query->raycast(start.ref, data(start.point), data(to), &impl_->filter, 0, &hit))) {
    return true;
  }
  // t is FLT_MAX when the ray reaches its end; anything less is the fraction at the wall.
  return hit.t < 1.0f;
}

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 p, float radius) const {
  if (!impl_) return std::nullopt;
  const Impl::Snap snap = impl_->snap(p, radius);
  if (snap.ref == 0) return std::nullopt;
  return snap.point;
}

const NavMeshSettings& NavMesh::settings() const {
  static const NavMeshSettings kDefaults;
  return impl_ ? impl_->settings : kDefaults;
}

int NavMesh::polyCount() const { return impl_ ? impl_->polyCount : 0; }
glm::vec3 NavMesh::boundsMin() const { return impl_ ? impl_->boundsMin : glm::vec3(0.0f); }
glm::vec3 NavMesh::boundsMax() const { return impl_ ? impl_->boundsMax : glm::vec3(0.0f); }
const dtNavMesh* NavMesh::detourNavMesh() const { return impl_ ? impl_->mesh.get() : nullptr; }

}  // namespace cp::nav
