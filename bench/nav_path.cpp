// Path requests on a mission-sized level through NavMesh, next to the same work done with bare
// Detour calls, and the cost of building that level's mesh.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "platform/nav/NavMesh.h"

namespace {

using cp::nav::NavGeometry;
using cp::nav::NavMesh;
using cp::nav::NavPath;

// A 60 x 40 yard with crates and low walls for cover, a few long walls and two turned boxes.
NavGeometry levelGeometry() {
  NavGeometry g;
  g.addFloor(-30, -20, 30, 20, 0);
  // Centre, then half size: this wall covers z from -15 to 3 and y from 0 to 3. The request from
  // (-20, 0, 0) to (16, 0, 2) would cross x = -18 at z of about 0.1, so it has to go round.
  g.addBox({-18, 1.5f, -6}, {0.5f, 1.5f, 9}, false);
  g.addBox({-4, 1.5f, 8}, {0.5f, 1.5f, 10}, false);
  g.addBox({12, 1.5f, -8}, {0.5f, 1.5f, 10}, false);
  g.addBox({-24, 0.6f, 10}, {0.6f, 0.6f, 0.6f}, false);
  g.addBox({-10, 0.6f, -12}, {2.0f, 0.6f, 0.4f}, false);
  g.addBox({3, 0.6f, -3}, {0.6f, 0.6f, 0.6f}, false);
  g.addBox({6, 0.6f, 12}, {2.5f, 0.6f, 0.4f}, false);
  g.addBox({20, 0.6f, 4}, {0.6f, 0.6f, 0.6f}, false);
  g.addBox({24, 1.0f, -12}, {2.0f, 1.0f, 2.0f}, 0.6f, false);
  g.addBox({-12, 1.0f, 14}, {1.5f, 1.0f, 3.0f}, -0.4f, false);
  return g;
}

// Runs between cover spots that cross the yard: each goes round at least one long wall.
constexpr std::array<std::pair<glm::vec3, glm::vec3>, 4> kRequests{{
    {{-27, 0, -17}, {27, 0, 17}},
    {{-26, 0, 16}, {26, 0, -16}},
    {{-20, 0, 0}, {16, 0, 2}},
    {{0, 0, -15}, {-8, 0, 15}},
}};

// Built on the first call and shared by the benchmarks that query it. They call this before their
// timed loops, so the build never counts in their figures.
const NavMesh& level() {
  static const NavMesh mesh = [] {
    auto result = NavMesh::build(levelGeometry());
    if (!result) {
      // There is no benchmark state here to report the error to, so a failed build ends the whole
      // program.
      std::fprintf(stderr, "level build failed: %s\n", result.error.c_str());
      std::abort();
    }
    return std::move(*result.mesh);
  }();
  return mesh;
}

void BM_PathThroughNavMesh(benchmark::State& state) {
  const NavMesh& mesh = level();
  NavPath path;
  std::array<glm::vec3, 64> corners;
  // Timing a run that quietly fails would flatter the figure.
  for (const auto& [from, to] : kRequests) {
    // A straight run has just two corners, its start and its end; a third proves that the path
    // bends round something.
    if (!mesh.calculatePath(from, to, path) ||
        path.status() != cp::nav::NavPathStatus::PathComplete || path.cornerCount() < 3) {
      // SkipWithError only marks the run as failed and does not leave the function, hence the
      // return.
      state.SkipWithError("a request is not a complete path round the walls");
      return;
    }
  }
  std::size_t i = 0;
  int total = 0;
  for (auto _ : state) {
    // The index wraps over the four requests, so the figure is an average over all of them: i = 5
    // takes the second one again.
    const auto& [from, to] = kRequests[i++ % kRequests.size()];
    // The result goes unchecked here because each request has already passed the test above. The
    // same path object is refilled on each pass.
    mesh.calculatePath(from, to, path);
    total += path.getCorners(corners.data(), static_cast<int>(corners.size()));
    benchmark::DoNotOptimize(corners.data());
  }
  if (total == 0) state.SkipWithError("no corners");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathThroughNavMesh);

void BM_PathBareDetour(benchmark::State& state) {
  const NavMesh& mesh = level();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  // Takes the node limit from the mesh's own settings, so the bare search works under the mesh's
  // configured limit.
  query->init(mesh.detourNavMesh(), mesh.settings().maxQueryNodes);
  dtQueryFilter filter;
  filter.setIncludeFlags(NavMesh::kWalkablePolyFlag);
  // Half sizes of the search box: a polygon is looked for up to 3 units from the point along each
  // axis.
  const float extents[3] = {3, 3, 3};
  std::array<dtPolyRef, NavPath::kMaxPolys> polys;
  // Three floats, x, y and z, for each corner.
  std::array<float, NavPath::kMaxCorners * 3> straight;
  std::size_t i = 0;
  int total = 0;
  for (auto _ : state) {
    const auto& [from, to] = kRequests[i++ % kRequests.size()];
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // Besides the polygon, this yields the nearest point on it; findPath and findStraightPath work
    // from these snapped points, not the raw request.
    query->findNearestPoly(glm::value_ptr(from), extents, &filter, &startRef, start);
    query->findNearestPoly(glm::value_ptr(to), extents, &filter, &endRef, end);
    int polyCount = 0, cornerCount = 0;
    // Gives only the chain of polygons from start to end; the next call pulls a line tight through
    // that chain to get the corners.
    query->findPath(startRef, endRef, start, end, &filter, polys.data(), &polyCount,
                    static_cast<int>(polys.size()));
    // The two null arguments decline the per-corner flags and polygon references, which are not
    // used here.
    query->findStraightPath(start, end, polys.data(), polyCount, straight.data(), nullptr, nullptr,
                            &cornerCount, NavPath::kMaxCorners);
    total += cornerCount;
    benchmark::DoNotOptimize(straight.data());
  }
  // Corners are summed over the run so that one which found none is reported as an error and not
  // as a fast time.
  if (total == 0) state.SkipWithError("no corners");
  state.SetItemsProcessed(state.iterations());
  // Nothing above returns early, so the query is freed on the error path too.
  dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_PathBareDetour);

void BM_IsOnMesh(benchmark::State& state) {
  const NavMesh& mesh = level();
  std::size_t i = 0;
  for (auto _ : state) {
    // Only the end point of each request is tested, so four points are cycled through.
    benchmark::DoNotOptimize(mesh.isOnMesh(kRequests[i++ % kRequests.size()].second));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsOnMesh);

void BM_RaycastBlocked(benchmark::State& state) {
  const NavMesh& mesh = level();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [from, to] = kRequests[i++ % kRequests.size()];
    // The straight line of each request runs into a long wall, so this times blocked rays and not
    // clear ones.
    benchmark::DoNotOptimize(mesh.raycastBlocked(from, to));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastBlocked);

void BM_BuildLevel(benchmark::State& state) {
  // Made once outside the loop, so gathering the boxes is not part of the build time.
  const NavGeometry geometry = levelGeometry();
  for (auto _ : state) {
    auto result = NavMesh::build(geometry);
    if (!result) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.mesh);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
