#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Shape.h"
#include "window/Gl.h"

namespace cp::window {

// The surfaces shapes are made of, drawn at start: one small square a surface that tiles
// without a seam, kept as greys the shape's own colour is multiplied by, so an arena's colours
// still say what a place looks like and the texture only adds its grain. kNeutral is the grey
// that leaves a colour as it is; a plain shape reads only that.
class SurfaceTextures {
 public:
  static constexpr int kSize = 64;  // texels a side, unless asked for others
  static constexpr int kLayers = static_cast<int>(Shape::kSurfaceNames.size());
  static constexpr std::uint8_t kNeutral = 204;  // 0.8: the shader scales by 1 / 0.8

  // Every surface's square at `size` texels a side (a power of two), read as `setFiltering` says.
  explicit SurfaceTextures(int size = kSize);
  ~SurfaceTextures();
  SurfaceTextures(const SurfaceTextures&) = delete;
  SurfaceTextures& operator=(const SurfaceTextures&) = delete;

  bool ok() const { return texture_ != 0; }
  const std::string& error() const { return error_; }
  // Every surface's square as one layer of a 2D array texture, the layer its Surface's number.
  GLuint texture() const { return texture_; }
  int size() const { return size_; }
  // How a read far off (the square minified) is filtered: the four texels around the point in
  // the nearest mipmap level, or (`blendLevels`) in the two nearest, blended (trilinear).
  void setFiltering(bool blendLevels);

  // One surface's texels, RGBA, row by row (size × size × 4). Made from a handful of numbers
  // a surface and the same every run; a larger square shows the same pattern more finely.
  static std::vector<std::uint8_t> texels(Shape::Surface surface, int size = kSize);
  // How many metres of the surface one square covers.
  static float tileMetres(Shape::Surface surface);

 private:
  GLuint texture_ = 0;
  int size_ = kSize;
  GLint minFilter_ = 0;
  std::string error_;
};

}  // namespace cp::window
