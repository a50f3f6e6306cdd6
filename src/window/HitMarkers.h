#pragma once

#include <glm/glm.hpp>

struct ImDrawList;

namespace cp {
class Camera;
class Engine;
}  // namespace cp

namespace cp::window {

// Where the shots that hit the player come from: a red bar on a ring about the crosshair, on
// the shooter's side, fading out over kFadeSeconds of game time. The ring keeps it where the
// eye already is and off the HUD along the view's edges (the clock, the key hints). Read from
// the kit's ImpactLog; drawn over the 3D view and the scope, under the HUD.
struct HitMarkers {
  static constexpr double kFadeSeconds = 1.0;
  // The ring's radius, of the view's height.
  static constexpr float kRing = 0.3f;

  // The way to the shooter on screen (unit, y down) for a shooter at `local` seen from the
  // camera (x right, y up, z ahead): his bearing about the camera's up axis, so one ahead is up,
  // one on the right is right and one behind is down.
  static glm::vec2 direction(glm::vec3 local);
  // The point of a view of `size` pixels where the marker for `direction` sits: on the ring.
  static glm::vec2 place(glm::vec2 direction, glm::vec2 size);
  // How strongly a hit `age` seconds old still shows: 1 when new, 0 from kFadeSeconds on.
  static float strength(double age);

  static void draw(ImDrawList& list, Engine& engine, const Camera& camera, glm::vec2 origin,
                   glm::vec2 size);
};

}  // namespace cp::window
