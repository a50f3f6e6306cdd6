#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cp {

namespace {

const RectTransform* parentRect(const RectTransform& rect) {
  const Transform* parent = rect.transform().parent();
  return parent ? parent->gameObject().getComponent<RectTransform>() : nullptr;
}

// The group a widget grows with under a UI scale: the canvas's child it sits in, or, when that
// is an undrawn holder as wide or as tall as the screen (the HUD's controls, a row of hints),
// the holder's child, and so on down. Null for the canvas itself.
const RectTransform* scaleRoot(const RectTransform& rect, const Canvas& canvas) {
  const GameObject* top = &canvas.gameObject();
  // The ancestor of `rect` (or itself) right under `above`, found walking up: trees are shallow.
  const auto childUnder = [&rect](const GameObject* above) -> const RectTransform* {
    for (const RectTransform* r = &rect; r; r = parentRect(*r)) {
      const Transform* p = r->transform().parent();
      if (p && &p->gameObject() == above) return r;
    }
    return nullptr;
  };
  const RectTransform* holder = childUnder(top);
  while (holder && holder != &rect) {
    const CanvasRect r = Canvas::canvasRect(*holder);
    const bool spans =
        r.size.x >= canvas.referenceSize.x - 0.5f || r.size.y >= canvas.referenceSize.y - 0.5f;
    if (!spans || holder->gameObject().getComponent<Image>()) return holder;
    holder = childUnder(&holder->gameObject());
  }
  return holder;
}

// A group grown by k about its anchor, then moved by `shift` to stay on the screen: a point p
// goes to anchor + (p - anchor) * k + shift.
struct Growth {
  glm::vec2 anchor{0.f};
  glm::vec2 shift{0.f};
  float k = 1.f;
  glm::vec2 operator()(glm::vec2 p) const { return anchor + (p - anchor) * k + shift; }
};

Growth growthOf(const RectTransform& rect) {
  const Canvas* canvas = Canvas::of(rect);
  if (!canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpace || canvas->uiScale <= 1.f) {
    return {};
  }
  const RectTransform* root = scaleRoot(rect, *canvas);
  if (!root) return {};
  const CanvasRect r = Canvas::canvasRect(*root);
  if (r.size.x <= 0.f || r.size.y <= 0.f) return {};
  const glm::vec2 screen = canvas->referenceSize;
  Growth g;
  g.k = std::max(1.f, std::min({canvas->uiScale, screen.x / r.size.x, screen.y / r.size.y}));
  // Each group grows away from the edge or the middle of the screen it sits by, its distance
  // from there growing with it: the groups in one corner keep their order and their gaps, as
  // if the corner's layout were drawn larger.
  for (int a = 0; a < 2; ++a) {
    const float centre = r.min[a] + r.size[a] * 0.5f;
    const float third = screen[a] / 3.f;
    g.anchor[a] = centre < third ? 0.f : centre > 2.f * third ? screen[a] : screen[a] * 0.5f;
    const float lo = g.anchor[a] + (r.min[a] - g.anchor[a]) * g.k;
    const float hi = lo + r.size[a] * g.k;
    if (lo < 0.f) {
      g.shift[a] = -lo;
    } else if (hi > screen[a]) {
      g.shift[a] = screen[a] - hi;
    }
  }
  return g;
}

}  // namespace

CanvasRect Canvas::scaledRect(const RectTransform& rect) {
  const CanvasRect r = canvasRect(rect);
  const Growth g = growthOf(rect);
  if (g.k == 1.f) return r;
  return {g(r.min), r.size * g.k};
}

float Canvas::scaleOf(const RectTransform& rect) { return growthOf(rect).k; }

const Canvas* Canvas::of(const RectTransform& rect) {
  for (const Transform* t = &rect.transform(); t; t = t->parent()) {
    if (const Canvas* c = t->gameObject().getComponent<Canvas>()) return c;
  }
  return nullptr;
}

CanvasRect Canvas::canvasRect(const RectTransform& rect) {
  // Ends the recursion: a canvas fills its reference area, whatever anchors or size its own object
  // has.
  if (const Canvas* own = rect.gameObject().getComponent<Canvas>()) {
    return {glm::vec2(0.f), own->referenceSize};
  }
  const RectTransform* parent = parentRect(rect);
  const CanvasRect outer =
      parent ? canvasRect(*parent) : CanvasRect{glm::vec2(0.f), kReferenceSize};
  const glm::vec2 lo = outer.min + rect.anchorMin * outer.size;
  const glm::vec2 hi = outer.min + rect.anchorMax * outer.size;
  // sizeDelta adds to the anchored span, so with equal anchors it is the whole size. Under a 1280
  // x 720 parent, anchors and pivot 0.5, sizeDelta (200, 100) and anchoredPosition (0, 50) put the
  // pivot at (640, 410) and min at (540, 360).
  const glm::vec2 size = hi - lo + rect.sizeDelta;
  const glm::vec2 pivotAt = lo + (hi - lo) * rect.pivot + rect.anchoredPosition;
  return {pivotAt - size * rect.pivot, size};
}

Letterbox Letterbox::fit(glm::vec2 reference, glm::vec2 window) {
  Letterbox box;
  if (reference.x <= 0.f || reference.y <= 0.f) return box;
  // The smaller ratio keeps the whole reference visible: 1280 x 720 in a 1000 x 1000 window gives
  // scale 0.78125 and origin (0, 218.75).
  box.scale = std::max(0.f, std::min(window.x / reference.x, window.y / reference.y));
  box.size = reference * box.scale;
  box.origin = (window - box.size) * 0.5f;
  return box;
}

glm::vec2 Letterbox::toWindow(glm::vec2 p, glm::vec2 reference) const {
  return {origin.x + p.x * scale, origin.y + (reference.y - p.y) * scale};
}

glm::vec2 Letterbox::toCanvas(glm::vec2 w, glm::vec2 reference) const {
  // A window with no area gives scale 0, which cannot be divided by.
  if (scale <= 0.f) return glm::vec2(0.f);
  return {(w.x - origin.x) / scale, reference.y - (w.y - origin.y) / scale};
}

ScreenRect screenRect(const RectTransform& rect, glm::vec2 windowSize) {
  const Canvas* canvas = Canvas::of(rect);
  const glm::vec2 reference = canvas ? canvas->referenceSize : Canvas::kReferenceSize;
  if (!canvas || canvas->renderMode == Canvas::RenderMode::ScreenSpace) {
    const CanvasRect r = Canvas::scaledRect(rect);
    const Letterbox box = Letterbox::fit(reference, windowSize);
    const glm::vec2 topLeft = box.toWindow({r.min.x, r.min.y + r.size.y}, reference);
    return {topLeft.x, topLeft.y, r.size.x * box.scale, r.size.y * box.scale};
  }
  const CanvasRect r = Canvas::canvasRect(rect);
  // World space: the canvas's centre sits at its object's position, x right and y up in the
  // object's frame; the renderer keeps the widget upright on screen.
  const Camera* camera = rect.engine().mainCamera();
  if (!camera) return {};
  const Transform& t = canvas->transform();
  const glm::vec2 centre = (r.min + r.size * 0.5f - reference * 0.5f) * canvas->metresPerUnit;
  const glm::vec3 world = t.position() + t.rotation() * glm::vec3(centre.x, centre.y, 0.f);
  const glm::vec3 p = camera->worldToScreenPoint(world);
  if (p.z <= camera->nearClip) return {};
  // Camera pixels (y up) to window pixels through the same letterbox as the screen canvases.
  const glm::vec2 cameraSize(static_cast<float>(camera->pixelWidth),
                             static_cast<float>(camera->pixelHeight));
  const Letterbox box = Letterbox::fit(cameraSize, windowSize);
  const glm::vec2 at = box.toWindow({p.x, p.y}, cameraSize);
  const float pixelsPerMetre =
      cameraSize.y * 0.5f / (p.z * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
  const glm::vec2 size = r.size * canvas->metresPerUnit * pixelsPerMetre * box.scale;
  return {at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y};
}

}  // namespace cp
