#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "window/Gl.h"

namespace cp::window {

// The depth seen from the one directional light, over the ground around where the camera
// looks. Two maps of one square: the resting one holds what does not move and is drawn again
// only when that changes or the camera leaves the square; the one the scene reads is the
// resting one with this frame's moving shapes drawn over it. Each frame puts back, from the
// resting map, only the patches the last frame's moving shapes covered, so a frame neither
// clears nor copies the whole map, which a software rasteriser pays for by the texel.
class ShadowMap {
 public:
  static constexpr int kDefaultSize = 1536;  // texels a side

  // The square the frame needs, seen from the light: its middle on the ground `ahead` metres in
  // front of the eye, `reach` metres from there to a side. The map covers `margin` metres more
  // to each side, so the camera may turn and step that far before it is drawn again. A texel's
  // side is the finest detail a shadow keeps and the scale of the offsets that keep a surface
  // from shading itself.
  struct Area {
    float ahead = 0.f;
    float reach = 1.f;
    float margin = 0.f;
    // A texel's side in metres in a map of `size` texels a side.
    float texel(int size) const { return 2.f * (reach + margin) / static_cast<float>(size); }
  };
  // A mission's fight, up to some 50 m ahead, at 6 cm a texel (in a map of the default size).
  static constexpr Area kMission{19.2f, 32.f, 14.f};
  // The menus' studio: a turntable 4 m before the eye, a figure standing on it, at 4 mm.
  static constexpr Area kStudio{4.f, 2.5f, 0.5f};

  explicit ShadowMap(int size = kDefaultSize);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool ok() const { return program_ != 0 && framebuffer_ != 0 && restingFramebuffer_ != 0; }
  int size() const { return size_; }
  // The shadow detail: the maps made again at `size` texels a side when that changed (what they
  // held is gone: the next frame redraws them), and a shadow's edge read blended from the four
  // texels around a point (`soft`) or from the nearest one. False when the maps cannot be made.
  bool setDetail(int size, bool soft);
  const std::string& error() const { return error_; }

  // Where the frame's square lies on the ground for a camera at `eye` looking along `forward`.
  static glm::vec3 centreFor(glm::vec3 eye, glm::vec3 forward, const Area& area);
  // The light's view and projection over a square of `reach` metres around `centre`.
  static glm::mat4 lightMatrix(glm::vec3 lightDirection, glm::vec3 centre, float reach);
  // Whether the maps, as last drawn, cover this frame's square (and with this light).
  bool covers(glm::vec3 lightDirection, glm::vec3 centre, const Area& area) const;
  // The matrix the maps were drawn with; the scene reads them through it.
  const glm::mat4& matrix() const { return matrix_; }

  // Redraws the resting map around `centre`: binds it cleared, the caller draws what rests,
  // then beginMoving() copies it whole into the read map.
  void beginResting(glm::vec3 lightDirection, glm::vec3 centre, const Area& area);
  // Binds the read map, puts back what the last frame's moving shapes covered; the caller
  // draws this frame's moving shapes and hands their patches to end().
  void beginMoving();
  // `patches`: light-space rectangles (x0, y0, x1, y1 in -1..1) this frame drew over.
  void end(const std::vector<glm::vec4>& patches, int viewportX, int viewportY, int viewportW,
           int viewportH);
  // The maps hold nothing to rely on (the scene changed, shadows were off): the next frame
  // redraws the resting map.
  void invalidate() { valid_ = false; }
  bool valid() const { return valid_; }
  GLuint texture() const { return texture_; }
  // Depth-pass state both maps are drawn with; program bound, light matrix set.
  void bindCasterProgram() const;

 private:
  bool makeMaps();
  void deleteMaps();

  int size_ = kDefaultSize;
  bool soft_ = true;
  GLuint program_ = 0, framebuffer_ = 0, texture_ = 0;
  GLuint restingFramebuffer_ = 0, restingTexture_ = 0;
  GLuint patchProgram_ = 0, patchVao_ = 0, patchBuffer_ = 0;
  GLint lightUniform_ = -1;
  std::size_t patchCapacity_ = 0;
  std::vector<glm::vec4> patches_;  // last frame's, put back at the start of this one
  glm::mat4 matrix_{1.f};
  glm::vec3 direction_{0.f}, centre_{0.f};
  float reach_ = 0.f;
  bool valid_ = false;
  bool copyDue_ = false;
  std::string error_;
};

}  // namespace cp::window
