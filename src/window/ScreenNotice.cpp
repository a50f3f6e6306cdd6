/*
 * Draws short texts over the view, each centred on a rounded plate: a notice near the foot that
 * fades out, and a replay badge near the top that does not. Both scale their text with the view's
 * height, never below 14 pixels, and pass it to one helper that fits it to a width limit.
 */
#include "window/ScreenNotice.h"

#include <imgui.h>

#include <algorithm>

#include "window/Fonts.h"

namespace cp::window {

namespace {

// A dark rounded plate with the text centred on it, `at` its top centre.
void plate(ImDrawList& list, ImFont* font, float pixels, const std::string& text, ImVec2 at,
           ImU32 back, ImU32 colour, float maxWidth) {
  const float pad = pixels * 0.6f;
  ImVec2 extent = font->CalcTextSizeA(pixels, FLT_MAX, 0.f, text.c_str());
  // A long path is shrunk to fit the view rather than run off it.
  if (extent.x > maxWidth - 2.f * pad && extent.x > 0.f) {
    // The padding keeps its first size while the text shrinks: at 20 pixels it is 12 a side, so a
    // 952 wide text under a limit of 500 is scaled by 476 / 952 to 10 pixels.
    pixels *= (maxWidth - 2.f * pad) / extent.x;
    extent = font->CalcTextSizeA(pixels, FLT_MAX, 0.f, text.c_str());
  }
  const ImVec2 min(at.x - extent.x * 0.5f - pad, at.y);
  const ImVec2 max(at.x + extent.x * 0.5f + pad, at.y + extent.y + pad);
  list.AddRectFilled(min, max, back, pixels * 0.4f);
  list.AddText(font, pixels, {min.x + pad, min.y + pad * 0.5f}, colour, text.c_str());
}

}  // namespace

void ScreenNotice::draw(ImDrawList& list, const Fonts& fonts, glm::vec2 origin, glm::vec2 size,
                        double now) const {
  if (!visible(now) || size.y <= 0.f) return;
  const double left = kSeconds - (now - shownAt_);
  // Full strength until the last kFadeSeconds, then linear: 3.7 seconds after showing, 0.3 are
  // left and alpha is 0.5.
  const float alpha = static_cast<float>(std::clamp(left / kFadeSeconds, 0.0, 1.0));
  const float pixels = std::max(14.f, size.y * 0.026f);
  ImFont* font = fonts.pick(pixels, false);
  plate(list, font, pixels, text_, {origin.x + size.x * 0.5f, origin.y + size.y * 0.86f},
        ImGui::ColorConvertFloat4ToU32({0.f, 0.f, 0.f, 0.72f * alpha}),
        ImGui::ColorConvertFloat4ToU32({1.f, 1.f, 1.f, alpha}), size.x * 0.9f);
}

void drawReplayBadge(ImDrawList& list, const Fonts& fonts, glm::vec2 origin, glm::vec2 size,
                     bool ended) {
  if (size.y <= 0.f) return;
  const float pixels = std::max(14.f, size.y * 0.03f);
  ImFont* font = fonts.pick(pixels, true);
  plate(list, font, pixels, ended ? "REPLAY ENDED" : "REPLAY",
        {origin.x + size.x * 0.5f, origin.y + size.y * 0.12f}, IM_COL32(150, 20, 20, 210),
        IM_COL32(255, 255, 255, 255), size.x * 0.5f);
}

}  // namespace cp::window
