/*
 * Measures the player's run through a level and checks that its characters stand on, or can walk
 * to, the places the level gives them. `walk` chains `leg` from the start through every step's
 * marker, then looks at the waves, the prisoners and the ally. Level positions are relative, so
 * `origin` is added to each before the mesh is asked. Faults do not stop the pass, but only the
 * first is kept.
 */
#include "mission/LevelRoute.h"

#include <array>
#include <glm/geometric.hpp>

#include "mission/LevelFile.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPath.h"

namespace cp {

namespace {

// A leg whose last corner stops further than this from its goal does not reach it.
constexpr float kReached = 0.5f;
// A character this far beside the mesh still stands on it (cover spots hug walls and crates).
constexpr float kOnMesh = 0.8f;
constexpr int kCorners = 256;

// Distance in x and z only, so a marker set above or below the mesh surface still counts as
// reached.
float flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The length of the path from a to b, or a negative figure when it does not get there.
float leg(const nav::NavMesh& mesh, glm::vec3 a, glm::vec3 b) {
  nav::NavPath path;
  if (!mesh.calculatePath(a, b, path) || path.status() != nav::NavPathStatus::PathComplete) {
    return -1.f;
  }
  std::array<glm::vec3, kCorners> corners{};
  const int n = path.getCorners(corners.data(), kCorners);
  // A complete path may still end short of the goal. With the goal at x 3, z 4, a last corner at x
  // 3, z 4.3 is 0.3 away and passes; one at z 4.6 fails.
  if (n <= 0 || flat(corners[static_cast<std::size_t>(n - 1)], b) > kReached) return -1.f;
  float length = 0.f;
  for (int i = 1; i < n; ++i) {
    length += glm::length(corners[static_cast<std::size_t>(i)] -
                          corners[static_cast<std::size_t>(i - 1)]);
  }
  // A path of one corner gives 0, which is a success: callers must test for less than zero, not
  // for zero.
  return length;
}

}  // namespace

LevelRoute LevelRoute::walk(const LevelFile& level, const nav::NavMesh& mesh, glm::vec3 origin) {
  LevelRoute route;
  const auto fault = [&](std::string field, std::string reason) {
    // `route` is true while its field is empty, so the first fault closes this gate and later ones
    // are dropped.
    if (route) {
      route.field = std::move(field);
      route.reason = std::move(reason);
    }
  };
  glm::vec3 from = origin + level.start.position;
  if (!mesh.isOnMesh(from, kOnMesh)) fault("start.position", "off the navigation mesh");
  for (std::size_t k = 0; k < level.steps.size(); ++k) {
    const glm::vec3 to = origin + level.steps[k].marker.position;
    const float d = leg(mesh, from, to);
    if (d < 0.f) {
      fault("steps[" + std::to_string(k) + "].marker.position",
            k == 0 ? "no path to this cover from the start"
                   : "no path to this cover from steps[" + std::to_string(k - 1) + "]");
    } else {
      // Failed legs add nothing, so the length covers the whole run only when no step has a fault.
      route.length += d;
    }
    // Moves on even after a failed leg, so the next one is measured from this marker, as its
    // message says.
    from = to;
  }
  for (std::size_t i = 0; i < level.waves.size(); ++i) {
    for (std::size_t j = 0; j < level.waves[i].size(); ++j) {
      const LevelFile::Enemy& e = level.waves[i][j];
      const std::string at = "waves[" + std::to_string(i) + "][" + std::to_string(j) + "]";
      const glm::vec3 p = origin + e.pose.position;
      if (!mesh.isOnMesh(p, kOnMesh)) fault(at + ".position", "off the navigation mesh");
      if (e.hasRushTo && leg(mesh, p, origin + e.rushTo) < 0.f) {
        fault(at + ".rushTo", "no path to it from the rusher's position");
      }
    }
  }
  if (level.hasPrison) {
    for (std::size_t i = 0; i < level.prison.civilians.size(); ++i) {
      const LevelFile::Civilian& c = level.prison.civilians[i];
      // Prisoners get no separate mesh check; a start or destination that yields no path is
      // reported under the destination.
      if (leg(mesh, origin + c.position, origin + c.destination) < 0.f) {
        fault("prison.civilians[" + std::to_string(i) + "].destination",
              "no way out of the cell to it");
      }
    }
  }
  if (level.hasAlly) {
    glm::vec3 at = origin + level.ally.pose.position;
    if (!mesh.isOnMesh(at, kOnMesh)) fault("ally.position", "off the navigation mesh");
    for (std::size_t k = 0; k < level.ally.route.size(); ++k) {
      const std::string field = "ally.route[" + std::to_string(k) + "].position";
      const glm::vec3 spot = origin + level.ally.route[k].pose.position;
      // A spot off the mesh is reported as such, and the path to it is then not tried.
      if (!mesh.isOnMesh(spot, kOnMesh)) {
        fault(field, "off the navigation mesh");
      } else if (leg(mesh, at, spot) < 0.f) {
        fault(field, k == 0 ? "no path to it from ally.position"
                            : "no path to it from ally.route[" + std::to_string(k - 1) + "]");
      }
      at = spot;
    }
  }
  return route;
}

}  // namespace cp
