#pragma once

#include <array>
#include <string_view>

namespace cp::window {

// How finely the 3D view is drawn, as the player picks it in the settings: a preset of shadow
// detail and texture detail. Stored as its number (keys::kGraphicsQuality), so the order only
// ever grows at its end.
enum class GraphicsQuality { Low, Medium, High };
inline constexpr std::array<std::string_view, 3> kGraphicsQualityNames{"low", "medium", "high"};

// What a preset asks of the renderer. Measured under llvmpipe in a level-30 fight, the shadows'
// soft edges cost about a millisecond of the rasteriser's time a frame and a finer map half
// that; the textures' size and a blend between their mipmap levels hardly anything.
struct GraphicsDetail {
  // Shadow detail: the light's map's texels a side (a shadow's finest step), and whether a
  // shadow's edge blends the four map texels around a point (soft) or takes the nearest one (a
  // hard, stepped edge).
  int shadowMapSize = 1536;
  bool softShadowEdges = true;
  // Texture detail: each surface's square in texels a side, and whether a read far off blends
  // two mipmap levels too (trilinear: no seam across the floor where one level gives way to
  // the next).
  int textureSize = 64;
  bool blendMipLevels = false;

  bool operator==(const GraphicsDetail&) const = default;
};

GraphicsDetail detailOf(GraphicsQuality quality);

// The preset a first run starts with on the renderer OpenGL names (GL_RENDERER): a software
// rasteriser (llvmpipe, softpipe, swrast) gets the one that keeps a fight smooth on its
// processor cores; anything else, a graphics card, the finest.
GraphicsQuality qualityFor(std::string_view renderer);

}  // namespace cp::window
