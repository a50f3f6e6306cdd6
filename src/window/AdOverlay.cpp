/*
 * Paints a full-screen ad into an ImGui draw list and works out its wording from the ad's state.
 * Nothing is stored between frames: draw takes the rectangles from layout and the texts from
 * title, countdown and closeLabel, and reads the ad afresh on each call. Shapes go into the list
 * back to front, so the backdrop has to come first and each text after the box it sits on.
 */
#include "window/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "window/Fonts.h"

namespace cp::window {

namespace {

constexpr ImU32 kBackdrop = IM_COL32(6, 8, 12, 255);
constexpr ImU32 kCardTop = IM_COL32(250, 170, 40, 255);
constexpr ImU32 kCardBottom = IM_COL32(200, 70, 30, 255);
constexpr ImU32 kVideoTop = IM_COL32(60, 150, 230, 255);
constexpr ImU32 kVideoBottom = IM_COL32(30, 60, 150, 255);
constexpr ImU32 kInk = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kDimInk = IM_COL32(200, 205, 215, 255);
constexpr ImU32 kButton = IM_COL32(30, 32, 38, 235);
constexpr ImU32 kButtonHover = IM_COL32(70, 74, 86, 245);
constexpr ImU32 kTrack = IM_COL32(255, 255, 255, 60);
constexpr ImU32 kFill = IM_COL32(255, 255, 255, 230);

// Sizes are given for the 1280 x 720 reference screen and scale with the window.
float scaleOf(glm::vec2 window) {
  // The tighter of the two ratios wins, so contents fit both ways: 1920 x 720 gives min(1.5, 1) =
  // 1. The floor of 0.25 keeps text from shrinking to nothing in a tiny window.
  return std::max(
      0.25f, std::min(window.x / Canvas::kReferenceSize.x, window.y / Canvas::kReferenceSize.y));
}

// Rounded up, so 22.1 reads "23 s" and "0 s" appears only when no time is left.
std::string seconds(double s) { return std::to_string(static_cast<int>(std::ceil(s))) + " s"; }

void centredText(ImDrawList& list, const Fonts& fonts, const std::string& text, float pixels,
                 bool bold, glm::vec2 centre, ImU32 colour) {
  ImFont* font = fonts.pick(pixels, bold);
  if (!font) return;
  const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.f, text.c_str());
  list.AddText(font, pixels, {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f}, colour,
               text.c_str());
}

}  // namespace

// The card is a share of the window, while the button and its margin follow the scale. At 1280 x
// 720 the button spans x 996 to 1256 and y 24 to 84, above the card's top at 115.2. The close
// rectangle is filled in even while the ad may not be closed, so a hit test has to ask closable()
// as well.
AdOverlay::Layout AdOverlay::layout(glm::vec2 window) {
  const float u = scaleOf(window);
  Layout l;
  l.card = {window.x * 0.18f, window.y * 0.16f, window.x * 0.64f, window.y * 0.62f};
  const glm::vec2 button(260.f * u, 60.f * u);
  const float margin = 24.f * u;
  l.close = {window.x - margin - button.x, margin, button.x, button.y};
  return l;
}

std::string AdOverlay::title(const sdk::ShownAd& ad) {
  return ad.kind == sdk::ShownAd::Kind::rewardedVideo ? "Rewarded video" : "Advertisement";
}

std::string AdOverlay::countdown(const sdk::ShownAd& ad) {
  if (ad.kind == sdk::ShownAd::Kind::rewardedVideo) {
    if (ad.rewardEarned || ad.videoEnded()) return "Reward earned";
    return "Reward in " + seconds(ad.secondsLeft());
  }
  if (ad.closable()) return {};
  return "Close in " + seconds(ad.secondsLeft());
}

std::string AdOverlay::closeLabel(const sdk::ShownAd& ad) {
  // The same two conditions as in countdown, so the skip wording never stands beside "Reward
  // earned".
  const bool unpaid =
      ad.kind == sdk::ShownAd::Kind::rewardedVideo && !ad.rewardEarned && !ad.videoEnded();
  return unpaid ? "Skip (no reward)" : "Close";
}

void AdOverlay::draw(ImDrawList& list, const Fonts& fonts, const sdk::ShownAd& ad, glm::vec2 window,
                     glm::vec2 pointer) {
  const Layout l = layout(window);
  const float u = scaleOf(window);
  list.AddRectFilled({0.f, 0.f}, {window.x, window.y}, kBackdrop);
  const bool video = ad.kind == sdk::ShownAd::Kind::rewardedVideo;
  const ImVec2 a(l.card.x, l.card.y), b(l.card.x + l.card.w, l.card.y + l.card.h);
  const ImU32 top = video ? kVideoTop : kCardTop, bottom = video ? kVideoBottom : kCardBottom;
  // ImGui takes the corners clockwise from the upper left, so this order shades from top to
  // bottom.
  list.AddRectFilledMultiColor(a, b, top, top, bottom, bottom);
  const glm::vec2 centre = l.card.centre();
  centredText(list, fonts, title(ad), 54.f * u, true, {centre.x, centre.y - l.card.h * 0.22f},
              kInk);
  centredText(list, fonts, video ? "Watch to the end for your reward" : "A word from our sponsor",
              28.f * u, false, {centre.x, centre.y}, kDimInk);
  if (video) {
    // How much of the video has played.
    const float w = l.card.w * 0.7f, h = 10.f * u;
    const float x = centre.x - w * 0.5f, y = l.card.y + l.card.h * 0.72f;
    // 6 of 24 seconds gives 0.25. A video without a length counts as fully played, which also
    // avoids dividing by zero.
    const float played = ad.videoSeconds > 0.0
                             ? static_cast<float>(std::min(1.0, ad.seconds / ad.videoSeconds))
                             : 1.f;
    list.AddRectFilled({x, y}, {x + w, y + h}, kTrack, h * 0.5f);
    list.AddRectFilled({x, y}, {x + w * played, y + h}, kFill, h * 0.5f);
  }
  const std::string count = countdown(ad);
  if (!count.empty()) {
    centredText(list, fonts, count, 32.f * u, true, {centre.x, l.card.y + l.card.h + 50.f * u},
                kInk);
  }
  if (ad.closable()) {
    const ImVec2 c0(l.close.x, l.close.y), c1(l.close.x + l.close.w, l.close.y + l.close.h);
    list.AddRectFilled(c0, c1, l.close.contains(pointer) ? kButtonHover : kButton, 8.f * u);
    list.AddRect(c0, c1, kDimInk, 8.f * u, 0, 2.f);
    centredText(list, fonts, closeLabel(ad), 26.f * u, true, l.close.centre(), kInk);
  }
}

}  // namespace cp::window
