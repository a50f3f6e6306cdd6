#pragma once

#include <glm/glm.hpp>
#include <string>

struct ImDrawList;

namespace cp::window {

class Fonts;

// A line the window says over the picture for a few seconds ("Screenshot saved to …"), then
// lets fade. Timed by the engine's unscaled clock: it runs on while the game is paused, and a
// window that steps faster or slower than the wall clock (a test, a slow machine) shows it for
// the same number of frames.
class ScreenNotice {
 public:
  static constexpr double kSeconds = 4.0;
  static constexpr double kFadeSeconds = 0.6;

  void show(std::string text, double now) {
    text_ = std::move(text);
    shownAt_ = now;
  }
  bool visible(double now) const { return !text_.empty() && now - shownAt_ < kSeconds; }
  const std::string& text() const { return text_; }
  // Along the foot of the view (window pixels); nothing once its time is up.
  void draw(ImDrawList& list, const Fonts& fonts, glm::vec2 origin, glm::vec2 size,
            double now) const;

 private:
  std::string text_;
  double shownAt_ = -1e9;
};

// The mark of a replay: what is shown was recorded, and the mouse and keys do not play it.
// `ended`: the recording has run out and the picture is where it ended.
void drawReplayBadge(ImDrawList& list, const Fonts& fonts, glm::vec2 origin, glm::vec2 size,
                     bool ended);

}  // namespace cp::window
