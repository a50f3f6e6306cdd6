#pragma once

#include <glm/glm.hpp>
#include <string>

#include "window/Gl.h"

namespace cp::window {

// The depth seen from the one directional light, over the ground around where the camera
// looks: the shape renderer draws its instances into it first, then reads it to darken what
// lies behind something as seen from the light.
class ShadowMap {
 public:
  static constexpr int kSize = 1024;
  static constexpr float kReach = 32.f;  // half the side of the square it covers, in metres

  ShadowMap();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool ok() const { return program_ != 0 && framebuffer_ != 0; }
  const std::string& error() const { return error_; }

  // The light's view and projection for a camera at `eye` looking along `forward`: centred a
  // little ahead of it, where the fight is, so the shadows near the player are the sharpest.
  static glm::mat4 lightMatrix(glm::vec3 lightDirection, glm::vec3 eye, glm::vec3 forward);

  // Binds the depth target and the depth program with this light matrix; the caller draws its
  // instanced meshes, then calls end() to put the viewport back.
  void begin(const glm::mat4& lightViewProjection) const;
  void end(int viewportX, int viewportY, int viewportW, int viewportH) const;
  GLuint texture() const { return texture_; }

 private:
  GLuint program_ = 0, framebuffer_ = 0, texture_ = 0;
  GLint matrix_ = -1;
  std::string error_;
};

}  // namespace cp::window
