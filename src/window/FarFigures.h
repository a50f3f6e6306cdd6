#pragma once

#include <glm/glm.hpp>
#include <glm/mat4x4.hpp>

namespace cp {
class GameObject;
}

namespace cp::window {

// A hostile soldier far off is a few pixels tall, dark against dark covers: his figure is drawn
// lifted out of the scene the smaller he stands on screen, its parts tinted towards a red bright
// past white, so the sun cannot wash it out and the shade cannot swallow it, and each part
// thickened by up to a pixel a side, so arms and legs too thin for a pixel still show as his
// silhouette. Only the look: his
// size, place and every rule stay as they are. Through the scope he is large again and drawn as
// he is; so is every figure near enough to read, and the fallen.
struct FarFigures {
  static constexpr float kFigureHeight = 1.8f;  // metres
  static constexpr float kFullPixels = 35.f;    // as short as this on screen: fully lifted
  static constexpr float kNonePixels = 100.f;   // as tall as this: drawn as he is
  static constexpr float kMostTint = 0.5f;      // how much of his own colours give way at most
  static constexpr glm::vec3 kHostile{1.9f, 0.42f, 0.28f};
  static constexpr float kMostGrowPixels = 0.8f;  // added to each side of a part at most

  // How far a figure `distance` metres off is lifted (0 to 1), seen by a camera whose pixel
  // spans `pixelAngle` radians.
  static float lift(float distance, float pixelAngle);
  // A part's colour lifted by `amount` (0: unchanged); its opacity stays.
  static glm::vec4 lifted(glm::vec4 colour, float amount);
  // A part's matrix (a unit mesh placed by `model`) grown by `pad` metres to each side.
  static glm::mat4 thickened(const glm::mat4& model, float pad);
  // The lift of the figure whose root is `go`, when it is a living hostile soldier; else 0.
  static float of(const GameObject& go, glm::vec3 eye, float pixelAngle);
};

}  // namespace cp::window
