#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace cp {

class RectTransform;

// A rectangle in window pixels, origin at the window's top-left corner, y down.
struct ScreenRect {
  float x = 0.f;
  float y = 0.f;
  float w = 0.f;
  float h = 0.f;
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  glm::vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// A rectangle in canvas units: origin at the canvas's bottom-left corner, y up.
struct CanvasRect {
  glm::vec2 min{0.f};
  glm::vec2 size{0.f};
};

// The root of a tree of widgets. A screen-space canvas lays its widgets out on a reference
// screen (1280 x 720) scaled to the window with the aspect kept, letterboxed where the window's
// aspect differs; a world-space canvas hangs in the 3D world at its object's pose, one canvas
// unit `metresPerUnit` wide, and is seen through the main camera. Widgets outside every canvas
// are laid out on the default screen-space one.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };
  static constexpr glm::vec2 kReferenceSize{1280.f, 720.f};

  Canvas() = default;
  explicit Canvas(RenderMode mode, glm::vec2 reference = kReferenceSize)
      : renderMode(mode), referenceSize(reference) {}

  RenderMode renderMode = RenderMode::ScreenSpace;
  glm::vec2 referenceSize = kReferenceSize;
  float metresPerUnit = 0.01f;
  // A screen canvas's widgets drawn this much larger (1 to 1.5), for players who read small
  // text with difficulty. The layout is fixed pixels, so each group of widgets under the canvas
  // grows away from the screen's edge or middle it sits by (a bar in the top-left corner grows
  // right and down, a centred panel about its centre), no larger than the screen holds and
  // kept on it.
  float uiScale = 1.f;

  // The canvas a widget belongs to: the nearest one at or above it; null for the default one.
  static const Canvas* of(const RectTransform& rect);
  // Where the widget sits in its canvas's units, anchors, pivot, offset and size applied
  // through every parent up to the canvas.
  static CanvasRect canvasRect(const RectTransform& rect);
  // Where the widget is drawn in its canvas's units: canvasRect grown by the UI scale.
  static CanvasRect scaledRect(const RectTransform& rect);
  // How much larger than laid out the widget is drawn (1 on a world canvas or at 100 %).
  static float scaleOf(const RectTransform& rect);
};

// The reference screen fitted into a window: `scale` window pixels per canvas unit and the
// top-left corner of the letterboxed area.
struct Letterbox {
  float scale = 1.f;
  glm::vec2 origin{0.f};
  glm::vec2 size{0.f};  // the area in window pixels
  static Letterbox fit(glm::vec2 reference, glm::vec2 window);
  // A point in canvas units (y up) to window pixels (y down) and back.
  glm::vec2 toWindow(glm::vec2 canvasPoint, glm::vec2 reference) const;
  glm::vec2 toCanvas(glm::vec2 windowPoint, glm::vec2 reference) const;
};

// The widget's rectangle in window pixels for a window of that size: what the renderer draws,
// what the mouse hits and what `print ui` reports. A world-space widget is placed where the
// main camera sees its centre, sized by its distance; behind the camera it has no area.
ScreenRect screenRect(const RectTransform& rect, glm::vec2 windowSize);

}  // namespace cp
