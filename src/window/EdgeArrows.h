#pragma once

#include <glm/glm.hpp>
#include <optional>

struct ImDrawList;

namespace cp {
class Camera;
class Engine;
}  // namespace cp

namespace cp::window {

struct FrameScene;

// Arrows at the edge of the view pointing to the living enemies it does not show, so a player
// knows where to turn. Drawn over the 3D view and under the HUD.
struct EdgeArrows {
  struct Arrow {
    glm::vec2 at;        // view pixels from the top-left corner
    glm::vec2 pointing;  // unit, y down
  };
  // The arrow for a point seen from the camera (x right, y up, z ahead), kept `margin` pixels
  // inside a view of `size`; none while the point is in view.
  static std::optional<Arrow> place(glm::vec3 local, float tanHalfFov, float aspect, glm::vec2 size,
                                    float margin);
  // One arrow for each enemy marker whose enemy lives outside the view (window pixels), at
  // `opacity` (0: none drawn).
  static void draw(ImDrawList& list, const FrameScene& scene, const Camera& camera,
                   glm::vec2 origin, glm::vec2 size, float opacity = 1.f);
};

}  // namespace cp::window
