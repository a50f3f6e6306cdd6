#pragma once

#include <glm/glm.hpp>
#include <string>

#include "window/Gl.h"

namespace cp::window {

// The sky behind a mission: one full-screen triangle shading each pixel by how far its view
// ray points above the horizon, from the haze at the horizon (the fog's colour, so the far
// ground melts into it) up to the zenith's deeper blue.
class SkyGradient {
 public:
  SkyGradient();
  ~SkyGradient();
  SkyGradient(const SkyGradient&) = delete;
  SkyGradient& operator=(const SkyGradient&) = delete;

  bool ok() const { return program_ != 0; }
  const std::string& error() const { return error_; }
  // Fills what the scene drawn so far left uncovered (the depth buffer's farthest) above the
  // horizon, depth untouched; one draw call. Below the horizon it leaves the colour there,
  // which should be the horizon's.
  void draw(const glm::mat4& inverseViewProjection, glm::vec3 horizon, glm::vec3 zenith) const;

 private:
  GLuint program_ = 0, vao_ = 0;
  GLint inverse_ = -1, horizon_ = -1, zenith_ = -1;
  std::string error_;
};

}  // namespace cp::window
