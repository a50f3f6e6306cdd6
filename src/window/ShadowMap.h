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

  // The square the map covers, seen from the light: its middle on the ground `ahead` metres in
  // front of the eye, `reach` metres from there to a side. A texel's side is the finest detail
  // a shadow keeps and the scale of the offsets that keep a surface from shading itself.
  struct Area {
    float ahead = 0.f;
    float reach = 1.f;
    float texel() const { return 2.f * reach / static_cast<float>(kSize); }
  };
  // A mission's fight, up to some 50 m ahead, at 6 cm a texel.
  static constexpr Area kMission{19.2f, 32.f};
  // The menus' studio: a turntable 4 m before the eye, a figure standing on it, at 5 mm.
  static constexpr Area kStudio{4.f, 2.5f};

  ShadowMap();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool ok() const { return program_ != 0 && framebuffer_ != 0; }
  const std::string& error() const { return error_; }

  // The light's view and projection over `area` for a camera at `eye` looking along `forward`.
  static glm::mat4 lightMatrix(glm::vec3 lightDirection, glm::vec3 eye, glm::vec3 forward,
                               Area area);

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
