#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace cp::window {

// What the 3D view's effects hand the shape renderer: instances of its unit meshes, placed and
// coloured, and a pose to draw from. Kept apart from the renderer so an effect knows nothing of
// how the frame is drawn.

// What an instanced draw reads per instance, at attribute locations 2-5 (the model matrix's
// columns), 6 (colour) and 7 (surface).
struct MeshInstance {
  glm::mat4 model;
  glm::vec4 colour;
  // x: the surface's texture layer (0, plain, leaves the colour as it is); y: 1 where a box's
  // sides darken towards their foot.
  glm::vec4 surface{0.f};
};
using Instance = MeshInstance;

// A pose to draw from in place of the camera's (its clip distances still hold).
struct View {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  float fieldOfView = 60.f;
};

// A unit box stretched from `from` to `to`, `width` thick: a streak of light.
glm::mat4 streak(glm::vec3 from, glm::vec3 to, float width);

// A line of light from `from` to `to` seen from `eye` (`pixelAngle` radians a pixel), about
// `pixels` wide on screen all along: streaks cut where the distance from the eye has changed
// by half, each as wide as its point nearest the eye needs. A box of one width would be a
// wedge filling the view where the line comes close, and nothing where it is far.
void beam(glm::vec3 from, glm::vec3 to, glm::vec3 eye, float pixelAngle, float pixels,
          glm::vec4 colour, std::vector<MeshInstance>& out);

}  // namespace cp::window
