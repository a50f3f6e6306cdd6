#pragma once

#include <imgui.h>

#include <glm/glm.hpp>
#include <set>
#include <string>

#include "platform/ui/Canvas.h"

namespace cp {
class Engine;
class GameObject;
class Log;
class Canvas;
}  // namespace cp

namespace cp::window {

class Fonts;
struct FrameScene;

// Which controls the pointer and the keyboard are on, for the pressed, hovered and focus looks.
struct ControlStates {
  const GameObject* hovered = nullptr;
  const GameObject* pressed = nullptr;
  const GameObject* focused = nullptr;
};

// Draws the canvases of the scene with ImGui's draw lists, in tree order (a later sibling over
// an earlier one): world-space canvases first (over the 3D view), then the screen canvases.
// Images (colour, sprite icon, fill as a horizontal bar), texts (centred, wrapped, shrunk to
// fit their rectangle), buttons with their hovered, pressed, disabled and focused looks,
// sliders, toggles and scroll bars. A world-space canvas far off is drawn no narrower than a
// mark the eye can pick out (kMinWorldWidth pixels): the bars over distant enemies' heads are
// how a player spots them. A dialog dims the screen behind it; the widgets of the way of
// playing not in use (touch controls or key hints) and, under the scope's own reticle, the
// crosshair are left out.
class CanvasRenderer {
 public:
  static constexpr float kMinWorldWidth = 26.f;

  CanvasRenderer(const Fonts& fonts, Log& log) : fonts_(fonts), log_(log) {}

  // Where a widget is drawn, in window pixels: its screen rectangle, a far world-space one grown
  // about its canvas's centre to kMinWorldWidth; no area when it is not drawn.
  static ScreenRect drawnRect(const GameObject& go, glm::vec2 window);

  // The world-space canvases hang in the 3D view (under the scope's mask), the screen ones
  // over everything.
  enum class Layer { All, World, Screen };

  void setTouchShown(bool shown) { touchShown_ = shown; }
  void setCrosshairHidden(bool hidden) { crosshairHidden_ = hidden; }

  // Returns the number of widgets drawn.
  int draw(const FrameScene& scene, ImDrawList& list, glm::vec2 window, const ControlStates& states,
           Layer layer = Layer::All);

 private:
  void drawObject(GameObject& go, ImDrawList& list, glm::vec2 window, const ControlStates& states);
  void drawText(ImDrawList& list, const GameObject& go, ImVec2 min, ImVec2 max, float scale);

  const Fonts& fonts_;
  Log& log_;
  std::set<std::string> unknownSprites_;  // logged once each
  int drawn_ = 0;
  bool touchShown_ = true;
  bool crosshairHidden_ = false;
};

}  // namespace cp::window
