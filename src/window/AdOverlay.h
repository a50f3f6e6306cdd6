#pragma once

#include <imgui.h>

#include <glm/glm.hpp>
#include <string>

#include "platform/sdk/AdTypes.h"
#include "platform/ui/Canvas.h"

namespace cp::window {

class Fonts;

// The full-screen ad the network has up, as a phone would show it over the game: the whole
// window covered, what it is, how long until it pays or may be closed, and a close button once
// the network allows one. The window gives it every click and Escape while it is up; nothing
// reaches the game underneath.
class AdOverlay {
 public:
  struct Layout {
    ScreenRect card;   // the ad's own picture
    ScreenRect close;  // the close (or skip) button, where it appears
  };
  // One layout for drawing and for hit-testing, so the two agree at every window size.
  static Layout layout(glm::vec2 window);

  // "Advertisement" or "Rewarded video".
  static std::string title(const sdk::ShownAd& ad);
  // What the countdown says: "Reward in 23 s", "Reward earned", "Close in 2 s"; empty once an
  // interstitial may be closed.
  static std::string countdown(const sdk::ShownAd& ad);
  // The close button's word: "Close", or "Skip (no reward)" on a video not yet watched.
  static std::string closeLabel(const sdk::ShownAd& ad);

  static void draw(ImDrawList& list, const Fonts& fonts, const sdk::ShownAd& ad, glm::vec2 window,
                   glm::vec2 pointer);
};

}  // namespace cp::window
