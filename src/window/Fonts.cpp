#include "window/Fonts.h"

#include <string>

#include "platform/engine/Log.h"

namespace cp::window {

Fonts::~Fonts() { built(); }

void Fonts::built() {
  if (builder_.joinable()) builder_.join();
}

void Fonts::load(Log& log) {
  ImGuiIO& io = ImGui::GetIO();
  ImFontConfig config;
  config.OversampleV = 1;
  bool missing = false;
  const auto add = [&](const char* path, float size) -> ImFont* {
    if (missing) return nullptr;
    // Sideways oversampling keeps small text crisp as it moves; at the large sizes a pixel is
    // too small a part of a glyph to show it, and they are most of the atlas to rasterise.
    config.OversampleH = size < 40.f ? 2 : 1;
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
  if (missing) {
    io.Fonts->Clear();
    overlay_ = io.Fonts->AddFontDefault();
    regular_.fill(overlay_);
    bold_.fill(overlay_);
  }
  // Rasterising the glyphs is most of the window's start: nothing else reads the atlas until
  // ImGui's first frame, which waits for it (built()).
  ImFontAtlas* atlas = io.Fonts;
  builder_ = std::thread([atlas] { atlas->Build(); });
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
