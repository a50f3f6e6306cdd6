#pragma once

#include <imgui.h>

#include <string_view>

namespace cp::window {

// The sprites the scenes name, drawn as vector icons with ImGui's path drawing: one table from
// sprite name to icon, so no image file is needed.
class SpriteIcons {
 public:
  using DrawFn = void (*)(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour);
  struct Entry {
    std::string_view name;
    DrawFn draw;
  };
  // Null when the name has no icon.
  static DrawFn find(std::string_view name);
  static const Entry* begin();
  static const Entry* end();
};

}  // namespace cp::window
