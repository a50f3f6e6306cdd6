#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

namespace cp {

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's forward axis. The engine draws nothing; the
// camera answers the screen questions the game asks (a ray through a pixel, viewport points).
class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000.f;
  int pixelWidth = 1280;
  int pixelHeight = 720;
  bool isMain = true;  // the scene's main camera
  // What an open-air view shows behind everything: the sky overhead and at the horizon (the
  // colour the distance hazes into). A renderer that draws a sky takes these.
  glm::vec3 skyTop{0.32f, 0.5f, 0.78f};
  glm::vec3 skyHorizon{0.74f, 0.81f, 0.88f};

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  float aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
  // Screen pixels: (0, 0) bottom left, (pixelWidth, pixelHeight) top right.
  Ray screenPointToRay(glm::vec2 screen) const;
  Ray viewportPointToRay(glm::vec2 viewport) const;
  glm::vec2 screenToViewportPoint(glm::vec2 screen) const;
  glm::vec2 viewportToScreenPoint(glm::vec2 viewport) const;
  // x, y in pixels and z the distance in front of the camera (negative: behind it).
  glm::vec3 worldToScreenPoint(glm::vec3 world) const;
};

}  // namespace cp
