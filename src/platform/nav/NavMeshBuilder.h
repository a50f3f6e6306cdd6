#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshSettings.h"

namespace cp::nav {

// Runs Recast over a level and packs the result as one Detour tile. Used by NavMesh::build;
// kept apart so the voxel pipeline and the queries can be read on their own.
class NavMeshBuilder {
 public:
  struct DetourFree {
    void operator()(unsigned char* data) const;
  };
  using TileData = std::unique_ptr<unsigned char, DetourFree>;

  struct Result {
    TileData data;  // null on failure
    int size = 0;
    int polyCount = 0;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    std::string error;
  };

  static Result build(const NavGeometry& geometry, const NavMeshSettings& settings);

  // The reason the settings cannot be built with, or empty.
  static std::string validate(const NavMeshSettings& settings);
};

}  // namespace cp::nav
