#include "window/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace cp::window {

namespace {

using Surface = Shape::Surface;

float hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

int wrap(int i, int period) { return ((i % period) + period) % period; }

// Smooth value noise on a lattice that repeats every `px` × `py` cells over the square, so the
// square tiles without a seam; (u, v) in 0..1 across it.
float noise(float u, float v, int px, int py, std::uint32_t seed) {
  const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const float sx = fx * fx * (3.f - 2.f * fx), sy = fy * fy * (3.f - 2.f * fy);
  const auto at = [&](int i, int j) { return hash(wrap(i, px), wrap(j, py), seed); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Octaves of noise from `period` cells up, each half the size and half the weight: 0..1.
float fractal(float u, float v, int period, int octaves, std::uint32_t seed) {
  float sum = 0.f, weight = 0.5f, total = 0.f;
  for (int o = 0; o < octaves; ++o, period *= 2, weight *= 0.5f) {
    sum += weight * noise(u, v, period, period, seed + static_cast<std::uint32_t>(o));
    total += weight;
  }
  return sum / total;
}

// One texel's brightness in a square of `side` texels, about 1 on average: what the shape's colour
// is multiplied by. The pattern's features are laid out in 64ths of the square, so a larger
// square draws the same ones more finely.
float brightness(Surface surface, int x, int y, int side) {
  const float n = static_cast<float>(side);
  const float u = (static_cast<float>(x) + 0.5f) / n, v = (static_cast<float>(y) + 0.5f) / n;
  const int line = std::max(1, side / 64);  // a groove, seam or mortar line: a 64th wide
  const float grain = hash(x, y, 7u) - 0.5f;
  switch (surface) {
    case Surface::Plain:
      return 1.f;
    case Surface::Concrete: {
      // Cast slabs: cloudy, finely pitted, a groove where one meets the next.
      const float m = 1.f + 0.2f * (fractal(u, v, 4, 4, 11u) - 0.5f) + 0.1f * grain;
      return (x < line || y < line) ? m * 0.8f : m;
    }
    case Surface::Sand: {
      // Loose grains over low wind ripples.
      const float ripple =
          std::sin(glm::two_pi<float>() * (3.f * v + 0.6f * noise(u, v, 4, 4, 3u)));
      return 1.f + 0.12f * (fractal(u, v, 4, 3, 13u) - 0.5f) + 0.2f * grain + 0.05f * ripple;
    }
    case Surface::Grass: {
      // Tufts: short blades in clumps, lighter and darker patches.
      const float blades = noise(u, v, 32, 16, 17u) - 0.5f;
      return 1.f + 0.26f * (fractal(u, v, 4, 3, 19u) - 0.5f) + 0.3f * blades + 0.14f * grain;
    }
    case Surface::Brick: {
      // Eight courses of four bricks, every other course half a brick along; pale mortar.
      const int course = y / (side / 8), brick = side / 4;
      const int along = x + (course % 2) * (brick / 2);
      if (y % (side / 8) < line || along % brick < line) return 1.2f + 0.06f * grain;
      const float own = hash(wrap(along / brick, 4), course, 23u) - 0.5f;
      return 0.96f + 0.2f * own + 0.1f * grain + 0.06f * (noise(u, v, 16, 16, 29u) - 0.5f);
    }
    case Surface::Wood: {
      // Four planks lying along, each its own shade, with grain along them and a dark gap.
      const int plankWidth = side / 4;
      if (y % plankWidth < line) return 0.55f;
      const int plank = y / plankWidth;
      const float own = hash(plank, 0, 31u) - 0.5f;
      const float warp = noise(u, v, 2, 4, 37u);
      const float lines = std::sin(glm::two_pi<float>() * (v * 20.f + 1.5f * warp));
      return 1.02f + 0.18f * own + 0.08f * lines + 0.06f * grain;
    }
    case Surface::Metal: {
      // A brushed plate: long streaks along it, a seam round it, a rivet in each corner.
      const float streaks = noise(u, v, 4, 64, 41u) - 0.5f;
      float m = 1.f + 0.14f * streaks + 0.08f * (fractal(u, v, 2, 2, 43u) - 0.5f) + 0.04f * grain;
      if (x < line || y < line) m *= 0.7f;
      const int inset = 5 * line;
      for (const int cx : {inset, side - inset}) {
        for (const int cy : {inset, side - inset}) {
          const int dx = x - cx, dy = y - cy;
          if (dx * dx + dy * dy <= 2 * line * line) m = dy > 0 ? 1.22f : 0.85f;  // lit from above
        }
      }
      return m;
    }
    case Surface::CorrugatedIron: {
      // Eight ridges running up the sheet, rust streaked down it in patches.
      const float ridge = std::sin(glm::two_pi<float>() * 8.f * u);
      const float rust =
          std::max(0.f, fractal(u, v, 2, 3, 47u) - 0.5f) * (0.6f + noise(u, v, 32, 2, 53u));
      return 1.02f + 0.16f * ridge - 0.5f * rust + 0.05f * grain;
    }
  }
  return 1.f;
}

}  // namespace

std::vector<std::uint8_t> SurfaceTextures::texels(Shape::Surface surface, int side) {
  const auto n = static_cast<std::size_t>(side);
  std::vector<std::uint8_t> out(n * n * 4);
  const float neutral = kNeutral / 255.f;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float m = surface == Surface::Plain ? 1.f : brightness(surface, x, y, side);
      const auto grey = static_cast<std::uint8_t>(
          surface == Surface::Plain ? kNeutral
                                    : std::lround(std::clamp(m * neutral, 0.f, 1.f) * 255.f));
      std::uint8_t* t = &out[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4];
      t[0] = t[1] = t[2] = grey;
      t[3] = 255;
    }
  }
  return out;
}

float SurfaceTextures::tileMetres(Shape::Surface surface) {
  switch (surface) {
    case Surface::Concrete:
    case Surface::Sand:
      return 2.f;
    case Surface::Grass:
      return 1.5f;
    case Surface::Brick:  // bricks a quarter metre long
    case Surface::Wood:   // planks a quarter metre wide
    case Surface::Metal:
    case Surface::CorrugatedIron:
    case Surface::Plain:
      return 1.f;
  }
  return 1.f;
}

SurfaceTextures::SurfaceTextures(int size) : size_(size) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, kLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  for (int layer = 0; layer < kLayers; ++layer) {
    const std::vector<std::uint8_t> t = texels(static_cast<Surface>(layer), size);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    t.data());
  }
  // Mipmapped, or the far floor shimmers.
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  setFiltering(false);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error_ = "the surfaces' texture could not be made (GL error " + std::to_string(e) + ")";
    glDeleteTextures(1, &texture_);
    texture_ = 0;
  }
}

void SurfaceTextures::setFiltering(bool blendLevels) {
  if (!texture_) return;
  const GLint filter = blendLevels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  if (filter == minFilter_) return;
  minFilter_ = filter;
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

SurfaceTextures::~SurfaceTextures() {
  if (texture_) glDeleteTextures(1, &texture_);
}

}  // namespace cp::window
