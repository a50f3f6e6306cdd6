/*
 * Turns a quality preset into fixed renderer settings, and picks a starting preset by looking for
 * known software rasteriser names in the renderer string, ignoring case.
 */
#include "window/GraphicsQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace cp::window {

GraphicsDetail detailOf(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::Low:
      return {1536, false, 64, false};
    case GraphicsQuality::Medium:
      return {1536, true, 128, false};
    case GraphicsQuality::High:
      return {2048, true, 128, true};
  }
  // Reached only by a value that is no enumerator; the struct's own defaults then apply.
  return {};
}

GraphicsQuality qualityFor(std::string_view renderer) {
  std::string name(renderer);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (name.find(software) != std::string::npos) return GraphicsQuality::Low;
  }
  return GraphicsQuality::High;
}

}  // namespace cp::window
