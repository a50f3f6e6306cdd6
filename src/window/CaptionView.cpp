/*
 * Draws the captions showing at the engine's current time as dark rounded plates with yellow text,
 * centred across the view and stacked downwards.
 */
#include "window/CaptionView.h"

#include <algorithm>
#include <array>

#include "platform/audio/Captions.h"
#include "platform/engine/Engine.h"
#include "window/Fonts.h"

namespace cp::window {

void CaptionView::draw(ImDrawList& list, const Fonts& fonts, Engine& engine, glm::vec2 origin,
                       glm::vec2 size, float scale) {
  const audio::Captions* captions = audio::Captions::find(engine);
  if (!captions || size.y <= 0.f) return;
  std::array<audio::Captions::Line, audio::Captions::kLines> lines;
  const int n = captions->shown(engine.time(), lines);
  if (n == 0) return;
  // Three percent of the view's height, never under 14 pixels: 1080 high at scale 1 gives 32.4,
  // which is drawn from the 44-pixel font.
  const float pixels = std::max(14.f, size.y * 0.03f * scale);
  ImFont* font = fonts.pick(pixels, true);
  const float pad = pixels * 0.45f;
  const float step = pixels + pad * 2.f;
  // The newest at the bottom, the block's foot a little above the key hints.
  float y = origin.y + size.y * 0.84f - step * static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const std::string_view text = lines[static_cast<std::size_t>(i)].text;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The text is a string_view, which need not end in a null, so measuring and drawing both take
    // its end.
    const ImVec2 extent = font->CalcTextSizeA(pixels, FLT_MAX, 0.f, begin, end);
    const float cx = origin.x + size.x * 0.5f;
    const ImVec2 min(cx - extent.x * 0.5f - pad * 2.f, y);
    // Shorter than `step` by 0.6 of `pad`, which leaves a gap between plates.
    const ImVec2 max(cx + extent.x * 0.5f + pad * 2.f, y + pixels + pad * 1.4f);
    list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 190), pixels * 0.3f);
    list.AddText(font, pixels, {min.x + pad * 2.f, min.y + pad * 0.7f},
                 IM_COL32(255, 236, 150, 255), begin, end);
    y += step;
  }
}

}  // namespace cp::window
