/*
 * Turns level geometry into the bytes of a single Detour tile by way of Recast's voxel pipeline.
 * The build entry point checks the settings, then the geometry, then the grid size, and only then
 * runs three stages: voxels and regions, polygons with height detail, and tile packing. Each stage
 * reads what the one before it produced, and one rcConfig carries the voxel counts through all of
 * them. A failing stage reports back to the entry point, which writes the text into the result and
 * leaves its data null.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace cp::nav {
namespace {

// Beyond this the heightfield's column table alone runs to tens of megabytes: a level that big
// wants tiles, or a coarser cell size, not one tile.
constexpr double kMaxCells = 1 << 22;
// Matches Detour's DT_VERTS_PER_POLYGON; dtCreateNavMeshData refuses polygons with a higher vertex
// limit.
constexpr int kVertsPerPoly = 6;

// Keeps Recast's first error message so a failed build can say why.
class BuildContext : public rcContext {
 public:
  // Passing true switches on both logging and timers in rcContext. The log has to stay on for
  // doLog to be called; the timers are not needed.
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& firstError() const { return firstError_; }

 protected:
  // An empty firstError_ marks that nothing was stored yet, so later errors leave the first one in
  // place.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError_.empty() && msg != nullptr && len > 0) {
      firstError_.assign(msg, static_cast<std::size_t>(len));
    }
  }

 private:
  std::string firstError_;
};

// Objects from an rcAlloc function must go back through the matching rcFree function, not delete.
// These deleters let unique_ptr do so on every early return.
struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// %g drops trailing zeros, so 0.3f reads "0.3" where std::to_string would give "0.300000". 32
// characters are enough for any float in this form.
std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string describe(glm::vec3 v) {
  return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

// The box's footprint half-size along the world x and z axes.
glm::vec2 footprintExtent(const NavGeometry::Box& box) {
  // Projecting a turned rectangle onto a world axis adds both half sizes, weighted by |cos| and
  // |sin|. Half extents of 2 (x) and 1 (z) turned by 90 degrees give c = 0 and s = 1, so 1 along x
  // and 2 along z.
  const float c = std::abs(std::cos(box.yawRadians));
  const float s = std::abs(std::sin(box.yawRadians));
  return {c * box.halfExtents.x + s * box.halfExtents.z,
          s * box.halfExtents.x + c * box.halfExtents.z};
}

// Fills every voxel column the box's footprint overlaps with one solid span from its bottom to
// its top. Triangles would leave a hollow shell whose inside Recast could call floor.
bool rasterizeBox(rcContext& ctx, const NavGeometry::Box& box, rcHeightfield& hf,
                  int flagMergeThreshold) {
  const float cs = hf.cs;
  const float ch = hf.ch;
  const float c = std::cos(box.yawRadians);
  const float s = std::sin(box.yawRadians);
  // The box's local x and z axes seen from above, as a turn about +y carries them.
  const glm::vec2 axisX{c, -s};
  const glm::vec2 axisZ{s, c};
  // In the vec2 values of this function, y holds world z.
  const glm::vec2 center{box.center.x, box.center.z};
  const glm::vec2 extent = footprintExtent(box);
  // Overlaps thinner than a ten-thousandth of a cell are ignored, so a box side lying exactly on a
  // cell border does not claim the next column through rounding.
  const float epsilon = 1e-4f * cs;

  // Cells touched by [lo, hi], cut to the grid. With origin 0 and cs 0.3, the range 0.5 to 1.0
  // gives cells 1 to 3. A range wholly outside the grid gives first above last, and the loops
  // below then do nothing.
  const auto cellRange = [&](float lo, float hi, float origin, int count) {
    const int first = static_cast<int>(std::floor((lo - origin) / cs));
    const int last = static_cast<int>(std::floor((hi - origin) / cs));
    return std::pair{std::max(first, 0), std::min(last, count - 1)};
  };
  const auto [x0, x1] = cellRange(center.x - extent.x, center.x + extent.x, hf.bmin[0], hf.width);
  // hf.height is the number of rows along z, not a vertical size.
  const auto [z0, z1] = cellRange(center.y - extent.y, center.y + extent.y, hf.bmin[2], hf.height);

  // Heights in voxels above the field's floor. With ch 0.2, a box from 0.1 to 1.1 above bmin gives
  // 0.5 and 5.5, and so a span from 0 to 6.
  const float bottom = (box.center.y - box.halfExtents.y - hf.bmin[1]) / ch;
  const float top = (box.center.y + box.halfExtents.y - hf.bmin[1]) / ch;
  const int spanMin = std::clamp(static_cast<int>(std::floor(bottom)), 0, RC_SPAN_MAX_HEIGHT);
  // A flat triangle's span always ends one voxel above the cell its height falls in; ending a
  // box the same way keeps box tops and floors at the same offset over their geometry.
  const int spanMax =
      std::clamp(static_cast<int>(std::floor(top)) + 1, spanMin + 1, RC_SPAN_MAX_HEIGHT);
  // A box without a walkable top is still added as solid, so it blocks the space it fills; only
  // its top starts out as unwalkable.
  const unsigned char area = box.walkableTop ? RC_WALKABLE_AREA : RC_NULL_AREA;

  const float halfCell = 0.5f * cs;
  // How far half a cell reaches along each box axis: halfCell for an unturned box, about 1.41
  // times that at 45 degrees, where the cell's corner points along the axis.
  const float reachX = (std::abs(axisX.x) + std::abs(axisX.y)) * halfCell;
  const float reachZ = (std::abs(axisZ.x) + std::abs(axisZ.y)) * halfCell;
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 cellCenter{hf.bmin[0] + (x + 0.5f) * cs, hf.bmin[2] + (z + 0.5f) * cs};
      const glm::vec2 d = cellCenter - center;
      // Separating axes: the grid's own axes, then the box's.
      if (std::abs(d.x) >= extent.x + halfCell - epsilon) continue;
      if (std::abs(d.y) >= extent.y + halfCell - epsilon) continue;
      // The grid axes alone would keep the empty corners of a turned box's bounding rectangle.
      // Take half extents 1 x 1 at 45 degrees and cs 0.2: a cell at d = (1.3, 1.3) passes them, as
      // 1.3 is below 1.51, but its projection on axisZ is 1.84, beyond 1.14, so it is skipped.
      if (std::abs(d.x * axisX.x + d.y * axisX.y) >= box.halfExtents.x + reachX - epsilon) continue;
      if (std::abs(d.x * axisZ.x + d.y * axisZ.y) >= box.halfExtents.z + reachZ - epsilon) continue;
      // Where the new span overlaps one already in the column, Recast merges them. If their tops
      // differ by no more than flagMergeThreshold voxels, the higher area value wins, so walkable
      // beats unwalkable.
      if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(spanMin),
                     static_cast<unsigned short>(spanMax), area, flagMergeThreshold)) {
        return false;
      }
    }
  }
  return true;
}

// Returns the first problem found, or an empty string. An error recorded by the geometry itself
// takes precedence over the checks made here.
std::string geometryError(const NavGeometry& geometry) {
  if (!geometry.error().empty()) return geometry.error();
  if (geometry.empty()) return "no geometry: add walkable triangles or boxes";
  const auto vertices = geometry.vertices();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // A NaN or infinity would spread into the bounds and from there into float to int casts, which
    // are undefined for such values.
    if (!finite(vertices[i]))
      return "vertex " + std::to_string(i) + " is not finite " + describe(vertices[i]);
  }
  const auto boxes = geometry.boxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto& box = boxes[i];
    if (!finite(box.center) || !finite(box.halfExtents) || !std::isfinite(box.yawRadians)) {
      return "box " + std::to_string(i) + " has a value that is not finite";
    }
    // rasterizeBox depends on this: negative half extents could put the low end of its cell range
    // above the high end, and the box would vanish without an error.
    if (!(box.halfExtents.x > 0 && box.halfExtents.y > 0 && box.halfExtents.z > 0)) {
      return "box " + std::to_string(i) + " has half extents " + describe(box.halfExtents) +
             "; each must be above 0";
    }
  }
  return {};
}

}  // namespace

// dtCreateNavMeshData allocates with dtAlloc, so the block must be released with dtFree. Defining
// this here keeps Detour's headers out of the class's own header.
void NavMeshBuilder::DetourFree::operator()(unsigned char* data) const { dtFree(data); }

std::string NavMeshBuilder::validate(const NavMeshSettings& s) {
  // Both checks test for finiteness first, so NaN and infinity are turned down with the same
  // message as a value out of range.
  const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  const auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
  if (!positive(s.cellSize)) return "cellSize must be above 0 (got " + number(s.cellSize) + ")";
  if (!positive(s.cellHeight)) {
    return "cellHeight must be above 0 (got " + number(s.cellHeight) + ")";
  }
  if (!positive(s.agentHeight) || s.agentHeight < s.cellHeight) {
    return "agentHeight must be at least cellHeight (got " + number(s.agentHeight) + ")";
  }
  if (!nonNegative(s.agentRadius)) {
    return "agentRadius must be 0 or more (got " + number(s.agentRadius) + ")";
  }
  if (!nonNegative(s.maxClimb))
    return "maxClimb must be 0 or more (got " + number(s.maxClimb) + ")";
  if (!nonNegative(s.maxSlopeDegrees) || s.maxSlopeDegrees >= 90.0f) {
    return "maxSlopeDegrees must be in [0, 90) (got " + number(s.maxSlopeDegrees) + ")";
  }
  // Zero is a usable value here: Recast then leaves long outline edges unsplit (maxEdgeLength) or
  // adds no height samples (detailSampleDistance).
  if (!nonNegative(s.minRegionArea) || !nonNegative(s.mergeRegionArea) ||
      !nonNegative(s.maxEdgeLength) || !nonNegative(s.maxEdgeError) ||
      !nonNegative(s.detailSampleDistance) || !nonNegative(s.detailMaxError)) {
    return "region, edge and detail settings must be finite and 0 or more";
  }
  // Detour's node pool indexes nodes with 16 bits, which sets the upper limit. The build does not
  // use this value; it is checked here so that bad settings fail before the long work starts.
  if (s.maxQueryNodes < 1 || s.maxQueryNodes > 65535) {
    return "maxQueryNodes must be in [1, 65535] (got " + std::to_string(s.maxQueryNodes) + ")";
  }
  return {};
}

namespace {

// The box Recast voxelises: every vertex and box footprint, with headroom over the highest
// surface so its clearance is never cut by the field's lid.
void geometryBounds(const NavGeometry& geometry, float headroom, glm::vec3& bmin, glm::vec3& bmax) {
  // Starting inside out lets the first point set both ends. With no vertex and no box the
  // infinities would remain, so geometryError has to run first.
  bmin = glm::vec3(INFINITY);
  bmax = glm::vec3(-INFINITY);
  for (const glm::vec3& v : geometry.vertices()) {
    bmin = glm::min(bmin, v);
    bmax = glm::max(bmax, v);
  }
  for (const auto& box : geometry.boxes()) {
    const glm::vec2 extent = footprintExtent(box);
    const glm::vec3 reach{extent.x, box.halfExtents.y, extent.y};
    bmin = glm::min(bmin, box.center - reach);
    bmax = glm::max(bmax, box.center + reach);
  }
  bmax.y += headroom;
}

// The voxel grid over the bounds, or why the level cannot be one tile.
std::string gridError(glm::vec3 bmin, glm::vec3 bmax, const NavMeshSettings& settings,
                      double& columns, double& rows) {
  // Rounds to the nearest whole cell, as rcCalcGridSize does: a span of 10 at cellSize 0.3 is 33.3
  // and becomes 33 columns. The counts stay in double so that a huge level cannot overflow an int
  // before the limit below is checked.
  columns = std::floor((bmax.x - bmin.x) / settings.cellSize + 0.5);
  rows = std::floor((bmax.z - bmin.z) / settings.cellSize + 0.5);
  // Anything narrower than half a cell rounds to 0: 0.1 at cellSize 0.3 gives 0.33 + 0.5, floored
  // to 0.
  if (columns < 1 || rows < 1) return "geometry has no horizontal extent";
  // The limit is 4194304 cells, for example 2048 x 2048, or about 614 units square at cellSize
  // 0.3.
  if (columns * rows > kMaxCells) {
    return "level spans " + std::to_string(static_cast<long long>(columns)) + " x " +
           std::to_string(static_cast<long long>(rows)) + " cells at cellSize " +
           number(settings.cellSize) + "; at most " +
           std::to_string(static_cast<long long>(kMaxCells)) + " cells fit one mesh";
  }
  // Recast stores span heights in 13 bits, at most 8191 voxels, or about 1638 units at cellHeight
  // 0.2. The height tested includes the headroom. Taller levels would have their upper surfaces
  // clamped to one height.
  if ((bmax.y - bmin.y) / settings.cellHeight >= RC_SPAN_MAX_HEIGHT) {
    return "level is too tall for cellHeight " + number(settings.cellHeight);
  }
  return {};
}

// Converts world units to voxels, rounding against the agent: height and radius up, climb down.
// The defaults give 2.0 / 0.2 = 10 voxels of height, 0.9 / 0.2 = 4.5, cut to 4 of climb, and 0.5 /
// 0.3 = 1.67, raised to 2 of radius. The mesh is therefore eroded by 0.6 units, not 0.5.
rcConfig recastConfig(const NavMeshSettings& settings, glm::vec3 bmin, glm::vec3 bmax,
                      double columns, double rows) {
  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.width = static_cast<int>(columns);
  cfg.height = static_cast<int>(rows);
  cfg.walkableSlopeAngle = settings.maxSlopeDegrees;
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = settings.maxEdgeError / cfg.cs;
  // Recast counts region sizes in cells, hence the division by a cell's area: at cellSize 0.3 the
  // default areas 4 and 20 become 44 and 222 cells.
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = kVertsPerPoly;
  // The detail distances stay in world units, as rcBuildPolyMeshDetail expects.
  cfg.detailSampleDist = settings.detailSampleDistance;
  cfg.detailSampleMaxError = settings.detailMaxError;
  cfg.bmin[0] = bmin.x, cfg.bmin[1] = bmin.y, cfg.bmin[2] = bmin.z;
  cfg.bmax[0] = bmax.x, cfg.bmax[1] = bmax.y, cfg.bmax[2] = bmax.z;
  return cfg;
}

// Voxelises the triangles and boxes, keeps what an agent can stand on and partitions it into
// regions. Returns the step that failed, or null.
const char* buildRegions(BuildContext& ctx, const NavGeometry& geometry, const rcConfig& cfg,
                         std::unique_ptr<rcCompactHeightfield, CompactFree>& compact) {
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return "creating the heightfield";
  }
  const int triCount = geometry.triangleCount();
  if (triCount > 0) {
    std::vector<float> verts;
    verts.reserve(geometry.vertices().size() * 3);
    for (const glm::vec3& v : geometry.vertices()) verts.insert(verts.end(), {v.x, v.y, v.z});
    const int vertCount = static_cast<int>(geometry.vertices().size());
    // rcMarkWalkableTriangles only sets the triangles it accepts and never clears the others, so
    // all start as unwalkable. A triangle that is too steep or wound to face down keeps this area
    // but is still rasterized as an obstacle.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertCount,
                            geometry.indices().data(), triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, geometry.indices().data(),
                              areas.data(), triCount, *solid, cfg.walkableClimb)) {
      return "rasterizing triangles";
    }
  }
  for (const auto& box : geometry.boxes()) {
    if (!rasterizeBox(ctx, box, *solid, cfg.walkableClimb)) return "rasterizing a box";
  }

  // The order matters. This filter can turn spans walkable, while the next two only take
  // walkability away; run last, it could bring back ledges or low gaps they had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  compact.reset(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
    return "compacting the heightfield";
  }
  // The compact field holds its own data, so the solid one is freed before the remaining steps.
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
    return "eroding by the agent radius";
  // The region step floods outward using these distances, so they must be computed first, and
  // after erosion, so that they measure the area that is left.
  if (!rcBuildDistanceField(&ctx, *compact)) return "building the distance field";
  // The border size is 0 because a single tile has no neighbours to overlap with.
  if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return "building regions";
  }
  return nullptr;
}

// Traces the regions' outlines into polygons and their detail triangles. Returns the step that
// failed, or null.
const char* buildPolygons(BuildContext& ctx, rcCompactHeightfield& compact, const rcConfig& cfg,
                          std::unique_ptr<rcPolyMesh, PolyMeshFree>& polys,
                          std::unique_ptr<rcPolyMeshDetail, DetailFree>& detail) {
  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    return "tracing contours";
  }
  polys.reset(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
    return "building polygons";
  }
  detail.reset(rcAllocPolyMeshDetail());
  // Heights are sampled from the compact field, so the caller must keep it alive until this step
  // is done.
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, compact, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    return "building the detail mesh";
  }
  return nullptr;
}

// Packs the polygons as one Detour tile into `result`; false when they do not fit one.
bool packTile(rcPolyMesh& polys, const rcPolyMeshDetail& detail, const rcConfig& cfg,
              const NavMeshSettings& settings, NavMeshBuilder::Result& result) {
  // Recast leaves flags at 0, and Detour's filters match on flags: without this every query
  // would find nothing.
  for (int i = 0; i < polys.npolys; ++i) {
    polys.flags[i] = polys.areas[i] == RC_WALKABLE_AREA ? NavMesh::kWalkablePolyFlag : 0;
  }

  // Fields left at zero mean no off-mesh connections and a tile at grid position 0, 0, layer 0.
  dtNavMeshCreateParams params{};
  params.verts = polys.verts;
  params.vertCount = polys.nverts;
  params.polys = polys.polys;
  params.polyAreas = polys.areas;
  params.polyFlags = polys.flags;
  params.polyCount = polys.npolys;
  params.nvp = polys.nvp;
  params.detailMeshes = detail.meshes;
  params.detailVerts = detail.verts;
  params.detailVertsCount = detail.nverts;
  params.detailTris = detail.tris;
  params.detailTriCount = detail.ntris;
  // Detour wants the agent's size in world units, so these come from the settings and not from the
  // rounded voxel counts in cfg.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.maxClimb;
  std::copy(polys.bmin, polys.bmin + 3, params.bmin);
  std::copy(polys.bmax, polys.bmax + 3, params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The bounding volume tree lets Detour find the polygons near a point without scanning the whole
  // tile.
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  // From here the result owns the block and frees it through DetourFree.
  result.data.reset(data);
  result.size = size;
  result.polyCount = polys.npolys;
  return true;
}

}  // namespace

NavMeshBuilder::Result NavMeshBuilder::build(const NavGeometry& geometry,
                                             const NavMeshSettings& settings) {
  Result result;
  // Moves the result out, so each call must be returned at once.
  const auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return std::move(result);
  };
  // Settings come first because the later steps divide by cellSize and cellHeight.
  if (auto error = validate(settings); !error.empty()) return fail(std::move(error));
  if (auto error = geometryError(geometry); !error.empty()) return fail(std::move(error));

  glm::vec3 bmin, bmax;
  geometryBounds(geometry, settings.agentHeight, bmin, bmax);
  result.boundsMin = bmin;
  result.boundsMax = bmax;
  double columns = 0, rows = 0;
  if (auto error = gridError(bmin, bmax, settings, columns, rows); !error.empty()) {
    return fail(std::move(error));
  }
  const rcConfig cfg = recastConfig(settings, bmin, bmax, columns, rows);

  BuildContext ctx;
  // Joins the step and Recast's first message, as in "building regions failed: ...", or gives the
  // step alone when nothing was logged.
  const auto recastFail = [&](const char* step) {
    std::string message = std::string(step) + " failed";
    if (!ctx.firstError().empty()) message += ": " + ctx.firstError();
    return fail(std::move(message));
  };
  std::unique_ptr<rcCompactHeightfield, CompactFree> compact;
  if (const char* step = buildRegions(ctx, geometry, cfg, compact)) return recastFail(step);
  std::unique_ptr<rcPolyMesh, PolyMeshFree> polys;
  std::unique_ptr<rcPolyMeshDetail, DetailFree> detail;
  if (const char* step = buildPolygons(ctx, *compact, cfg, polys, detail)) return recastFail(step);
  // Recast succeeds even when erosion and filtering leave nothing. Without this check the empty
  // mesh would fail in packTile, with a message about vertex counts that hides the cause.
  if (polys->npolys == 0) {
    return fail("no walkable area is left for an agent of radius " + number(settings.agentRadius) +
                " and height " + number(settings.agentHeight) +
                " (walkable faces must wind counter-clockwise seen from above)");
  }
  if (!packTile(*polys, *detail, cfg, settings, result)) {
    return fail("packing the Detour tile failed (" + std::to_string(polys->nverts) +
                " vertices; one tile holds fewer than 65535)");
  }
  return result;
}

}  // namespace cp::nav
