#pragma once

#include <glm/vec3.hpp>
#include <string>

namespace cp {

struct LevelFile;
namespace nav {
class NavMesh;
}

// The way a level is played on its navigation mesh: the run from the start through every
// cover in turn, and whether each of the level's characters stands where the mesh can take it.
// The level's data checks use it to refuse a level that cannot be played; the level report uses
// its length.
struct LevelRoute {
  // Metres along the mesh from the start through every cover.
  float length = 0.f;
  // Empty when the level can be played; else the first fault: the field and the reason.
  std::string field;
  std::string reason;

  explicit operator bool() const { return field.empty(); }

  // `origin` is where the level stands in the mesh's coordinates.
  static LevelRoute walk(const LevelFile& level, const nav::NavMesh& mesh, glm::vec3 origin);
};

}  // namespace cp
