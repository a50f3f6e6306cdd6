/*
 * Loads each face at each size into ImGui's atlas, all or nothing, and picks one by pixel height.
 */
#include "window/Fonts.h"

#include <string>

#include "platform/engine/Log.h"

namespace cp::window {

void Fonts::load(Log& log) {
  ImGuiIO& io = ImGui::GetIO();
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 1;
  bool missing = false;
  const auto add = [&](const char* path, float size) -> ImFont* {
    if (missing) return nullptr;
    ImFont* f = io.Fonts->AddFontFromFileTTF(path, size, &config);
    if (!f) {
      missing = true;
      log.write(std::string("window: font ") + path + " not found; using ImGui's built-in font");
    }
    return f;
  };
  overlay_ = add(kRegular, 16.f);
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    regular_[i] = add(kRegular, kSizes[i]);
    bold_[i] = add(kBold, kSizes[i]);
  }
  // Clear() frees the fonts already added, so every stored pointer must be replaced here.
  if (missing) {
    io.Fonts->Clear();
    overlay_ = io.Fonts->AddFontDefault();
    regular_.fill(overlay_);
    bold_.fill(overlay_);
  }
}

// Relies on kSizes ascending: 30 pixels picks 44, while 100 passes them all and gets 72, to be
// scaled up.
ImFont* Fonts::pick(float pixels, bool bold) const {
  const auto& set = bold ? bold_ : regular_;
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    if (kSizes[i] >= pixels) return set[i];
  }
  return set.back();
}

}  // namespace cp::window
