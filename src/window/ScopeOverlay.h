#pragma once

#include <glm/glm.hpp>

struct ImDrawList;

namespace cp {
class Camera;
}

namespace cp::window {

// The scope seen while the player zooms in: a dark mask around a round view with a reticle,
// fading in as the field of view narrows. Drawn over the 3D view and under the HUD.
struct ScopeOverlay {
  // 0 at the normal field of view, 1 once it has narrowed to the zoomed one (or further).
  static float amount(float fieldOfView, float normalFieldOfView, float zoomFieldOfView);
  // The amount for the main camera, from its follow camera; 0 for a camera without one.
  static float of(const Camera& camera);
  // Once the scope's mask is well in, its reticle is the aiming mark: the HUD's crosshair goes.
  static bool hidesCrosshair(float amount);
  // Draws into the view rectangle (window pixels, top-left origin); nothing below a trace.
  static void draw(ImDrawList& list, glm::vec2 origin, glm::vec2 size, float amount);
};

}  // namespace cp::window
