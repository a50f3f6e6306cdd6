#pragma once

#include <imgui.h>

#include <array>
#include <thread>

namespace cp {
class Log;
}

namespace cp::window {

// DejaVu Sans and Sans Bold at a few sizes in ImGui's atlas, loaded once; a text is drawn with
// the nearest size at or above what it needs, scaled down. A missing font file falls back to
// ImGui's built-in font with one log line.
class Fonts {
 public:
  static constexpr std::array<float, 4> kSizes{18.f, 28.f, 44.f, 72.f};
  static constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Adds the fonts to the current ImGui context's atlas (before its first frame) and starts
  // rasterising them on a worker while the window sets up the rest.
  void load(Log& log);
  // Waits for the atlas: before anything else of ImGui runs (its first frame uploads the atlas,
  // its event handling allocates through the context's counters).
  void built();
  // The font for `pixels` and the size to draw it at.
  ImFont* pick(float pixels, bool bold) const;
  ImFont* overlay() const { return overlay_; }

 private:
  std::array<ImFont*, kSizes.size()> regular_{};
  std::array<ImFont*, kSizes.size()> bold_{};
  ImFont* overlay_ = nullptr;
  std::thread builder_;
};

}  // namespace cp::window
