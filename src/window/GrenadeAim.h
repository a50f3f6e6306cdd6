#pragma once

#include <glm/glm.hpp>

struct ImDrawList;

namespace cp {
class Camera;
class Engine;
}  // namespace cp

namespace cp::window {

struct FrameScene;

// While the player holds a grenade ready, the throw the next click makes: its arc as a dotted
// line from his hand and a ring on the ground as wide as its blast, where it comes down.
struct GrenadeAim {
  static constexpr int kArcDots = 18;
  // True when a grenade was in hand and its throw was drawn.
  static bool draw(ImDrawList& list, const FrameScene& scene, const Camera& camera,
                   glm::vec2 origin, glm::vec2 size);
};

}  // namespace cp::window
