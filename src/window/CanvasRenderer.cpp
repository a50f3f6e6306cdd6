/*
 * Turns a gathered scene into ImGui draw-list commands, one object at a time. CanvasRenderer::draw
 * walks the scene's widgets, and drawObject rejects hidden ones, works out a pixel rectangle and a
 * scale, then paints whatever components the object carries, back to front. Text goes on to
 * drawText, which fits and centres it in that rectangle. Visibility flags set on the renderer last
 * from frame to frame and have to be set before draw to affect it. The free functions at the top
 * hold the colour arithmetic and the world-space sizing.
 */
#include "window/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/kit/Crosshair.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "window/Fonts.h"
#include "window/FrameScene.h"
#include "window/SpriteIcons.h"
#include "window/TouchControls.h"

namespace cp::window {

namespace {

ImU32 colourOf(glm::vec4 c, float alpha = 1.f) {
  return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a * alpha});
}

// Scales the colour channels and leaves alpha alone. Factors above 1 lighten, with each channel
// capped at 1.
glm::vec4 shade(glm::vec4 c, float f) { return {glm::min(glm::vec3(c) * f, glm::vec3(1.f)), c.a}; }

// The disabled look: the channels are averaged, darkened with a slight blue tint, and made more
// transparent. Opaque (1, 0.5, 0) averages 0.5 and becomes (0.35, 0.35, 0.36) at alpha 0.6.
glm::vec4 greyed(glm::vec4 c) {
  const float g = (c.r + c.g + c.b) / 3.f;
  return {g * 0.7f, g * 0.7f, g * 0.72f, c.a * 0.6f};
}

using theme::kAccent;
using theme::kFocus;
using theme::kHandle;
using theme::kTrack;

const Canvas* canvasAbove(const GameObject& go) {
  const auto* rect = go.getComponent<RectTransform>();
  return rect ? Canvas::of(*rect) : nullptr;
}

// An object with no canvas above it counts as not world-space, so it falls into the screen pass.
bool isWorld(const GameObject& go) {
  const Canvas* c = canvasAbove(go);
  return c && c->renderMode == Canvas::RenderMode::WorldSpace;
}

// A far world-space widget grown about its canvas's centre, so the canvas is at least
// `minWidth` pixels wide and keeps its shape.
ScreenRect grownToBeSeen(const GameObject& go, ScreenRect r, glm::vec2 window, float minWidth) {
  const Canvas* canvas = canvasAbove(go);
  const auto* root = canvas ? canvas->gameObject().getComponent<RectTransform>() : nullptr;
  if (!root) return r;
  const ScreenRect whole = screenRect(*root, window);
  // A zero width would divide by zero below, and a canvas already wide enough keeps its true size.
  if (whole.w <= 0.f || whole.w >= minWidth) return r;
  // The factor comes from the whole canvas, not this widget, so all the canvas's widgets grow
  // together and keep their layout. A canvas 13 pixels wide with a minimum of 26 gives 2: a widget
  // starting 5 pixels left of the centre then starts 10 left, at twice its size.
  const float k = minWidth / whole.w;
  const glm::vec2 c = whole.centre();
  return {c.x + (r.x - c.x) * k, c.y + (r.y - c.y) * k, r.w * k, r.h * k};
}

}  // namespace

ScreenRect CanvasRenderer::drawnRect(const GameObject& go, glm::vec2 window) {
  const auto* rt = go.getComponent<RectTransform>();
  if (!rt) return {};
  const ScreenRect r = screenRect(*rt, window);
  if (r.w <= 0.f || r.h <= 0.f || !isWorld(go)) return r;
  return grownToBeSeen(go, r, window, kMinWorldWidth);
}

int CanvasRenderer::draw(const FrameScene& scene, ImDrawList& list, glm::vec2 window,
                         const ControlStates& states, Layer layer) {
  // Counts afresh on each call; drawObject adds one for each component it paints, so an object
  // with both an image and a text adds two.
  drawn_ = 0;
  for (const bool worldPass : {true, false}) {
    // Layer::All matches neither comparison, so both passes run, world first.
    if (layer == (worldPass ? Layer::Screen : Layer::World)) continue;
    for (GameObject* go : scene.widgets) {
      if (isWorld(*go) == worldPass) drawObject(*go, list, window, states);
    }
  }
  return drawn_;
}

void CanvasRenderer::drawObject(GameObject& go, ImDrawList& list, glm::vec2 window,
                                const ControlStates& states) {
  const auto* rt = go.getComponent<RectTransform>();
  if (!rt) return;
  // These checks cover this object alone; its children are separate entries in the scene's list
  // and are judged on their own.
  if (TouchControls::leftOut(go, touchShown_)) return;
  if (crosshairHidden_ && go.getComponent<kit::Crosshair>()) return;
  const ScreenRect r = drawnRect(go, window);
  if (r.w <= 0.f || r.h <= 0.f) return;
  const ImVec2 min(r.x, r.y), max(r.x + r.w, r.y + r.h);
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, window);
  // Pixels per canvas unit, used for radii, line widths and font sizes. In the world it is
  // measured from the drawn height, so it includes any growth: 30 pixels for a rectangle 60 units
  // high gives 0.5. The floor of 1 keeps a flat rectangle from dividing by zero.
  const float scale = isWorld(go) ? r.h / std::max(1.f, Canvas::canvasRect(*rt).size.y)
                                  : box.scale * Canvas::scaleOf(*rt);

  const auto* button = go.getComponent<Button>();
  const bool focused = &go == states.focused;
  if (const auto* image = go.getComponent<Image>(); image && image->enabled()) {
    glm::vec4 c = image->color;
    float rounding = 0.f;
    if (button) {
      rounding = std::min(theme::kButtonRadius * scale, r.h * 0.5f);
      // The order sets the priority: disabled beats pressed, and pressed beats hovered. Keyboard
      // focus shares the hover shade.
      if (!button->pressable()) {
        c = greyed(c);
      } else if (&go == states.pressed) {
        c = shade(c, theme::kPressedShade);
      } else if (&go == states.hovered || focused) {
        c = shade(c, theme::kHoverShade);
      }
    } else if (image->sprite.empty() && r.w > theme::kPanelAtLeast.x * scale &&
               r.h > theme::kPanelAtLeast.y * scale) {
      rounding = theme::kPanelRadius * scale;  // panels
    }
    // Painted before the dialog's own image, so it darkens what was drawn earlier but not the
    // dialog. It covers the letterboxed area, not the whole window.
    if (go.getComponent<Dialog>() && !isWorld(go)) {
      // What lies behind a dialog steps back.
      list.AddRectFilled({box.origin.x, box.origin.y},
                         {box.origin.x + box.size.x, box.origin.y + box.size.y},
                         colourOf({0.f, 0.f, 0.f, theme::kDialogDim}));
    }
    if (!image->sprite.empty()) {
      if (auto icon = SpriteIcons::find(image->sprite)) {
        icon(list, min, max, colourOf(c));
      } else {
        // insert reports true only for a name not yet in the set, which keeps a missing icon from
        // writing to the log every frame.
        if (unknownSprites_.insert(image->sprite).second) {
          log_.write("window: no icon for sprite '" + image->sprite + "'; drawn as its colour");
        }
        list.AddRectFilled(min, max, colourOf(c), rounding);
      }
    } else if (image->fillAmount < 1.f) {
      // An empty bar paints nothing but still counts as drawn. At 200 pixels wide, a fill of 0.25
      // paints the left 50.
      if (image->fillAmount > 0.f) {
        list.AddRectFilled(min, {min.x + r.w * image->fillAmount, max.y}, colourOf(c), rounding);
      }
    } else {
      list.AddRectFilled(min, max, colourOf(c), rounding);
      if (button) {
        // A lighter top edge and a dark rim make a button read as pressable.
        list.AddRectFilled(min, {max.x, min.y + r.h * theme::kSheenShare},
                           colourOf({1.f, 1.f, 1.f, theme::kSheenAlpha}), rounding,
                           ImDrawFlags_RoundCornersTop);
        list.AddRect(min, max, colourOf(shade(c, theme::kRimShade)), rounding, 0,
                     std::max(1.f, theme::kRimWidth * scale));
      }
    }
    ++drawn_;
  }
  // The focus ring sits outside the rectangle and does not depend on an image, so a focused object
  // without one still shows it.
  if (focused) {
    const float pad = theme::kFocusPad * scale;
    list.AddRect({min.x - pad, min.y - pad}, {max.x + pad, max.y + pad}, colourOf(kFocus),
                 std::min(theme::kFocusRadius * scale, r.h * 0.5f), 0,
                 std::max(2.f, theme::kFocusWidth * scale));
  }

  if (const auto* slider = go.getComponent<Slider>()) {
    const float span = slider->maxValue - slider->minValue;
    // An empty or reversed range puts the handle at the left end instead of dividing by zero. With
    // a range of 10 to 20, a value of 13 gives 0.3, which is 60 pixels along a 200 pixel track.
    const float f = span > 0.f ? (slider->value() - slider->minValue) / span : 0.f;
    const float cy = (min.y + max.y) * 0.5f, th = std::max(3.f, r.h * 0.3f);
    const float radius = std::max(5.f, r.h * 0.55f);
    list.AddRectFilled({min.x, cy - th * 0.5f}, {max.x, cy + th * 0.5f}, colourOf(kTrack), th);
    list.AddRectFilled({min.x, cy - th * 0.5f}, {min.x + r.w * f, cy + th * 0.5f},
                       colourOf(slider->interactable ? kAccent : greyed(kAccent)), th);
    const ImVec2 handle(min.x + r.w * f, cy);
    list.AddCircleFilled(handle, radius, colourOf(kHandle), 24);
    list.AddCircle(handle, radius,
                   colourOf(&go == states.pressed || &go == states.hovered ? kAccent : kTrack), 24,
                   2.f);
    ++drawn_;
  }
  if (const auto* toggle = go.getComponent<Toggle>()) {
    const float side = std::min(r.w, r.h);
    // A square box at the left edge, centred vertically; in a 100 by 20 widget it takes the first
    // 20 pixels.
    const ImVec2 bmin(min.x, (min.y + max.y - side) * 0.5f), bmax(min.x + side, bmin.y + side);
    list.AddRectFilled(bmin, bmax, colourOf(toggle->isOn() ? kAccent : kTrack),
                       side * theme::kToggleRadius);
    list.AddRect(bmin, bmax, colourOf(&go == states.hovered ? kHandle : shade(kHandle, 0.7f)),
                 side * theme::kToggleRadius, 0, std::max(1.5f, side * 0.06f));
    if (toggle->isOn()) {
      const ImVec2 p[3] = {{bmin.x + side * 0.22f, bmin.y + side * 0.52f},
                           {bmin.x + side * 0.42f, bmin.y + side * 0.72f},
                           {bmin.x + side * 0.78f, bmin.y + side * 0.3f}};
      list.AddPolyline(p, 3, colourOf(kHandle), 0, std::max(2.f, side * 0.12f));
    }
    ++drawn_;
  }
  if (const auto* bar = go.getComponent<Scrollbar>()) {
    const bool vertical = r.h > r.w;
    const float length = vertical ? r.h : r.w;
    // The lower limit keeps a handle visible however long the content is.
    const float handle = std::clamp(bar->size, 0.05f, 1.f) * length;
    // The handle travels only the length it does not fill, so a value of 1 ends flush with the
    // track. On a 200 pixel bar with size 0.25 the handle is 50 long and moves through 150.
    const float at = bar->value() * (length - handle);
    list.AddRectFilled(min, max, colourOf(kTrack), theme::kScrollRadius * scale);
    const ImVec2 hmin =
        vertical ? ImVec2(min.x + 2.f, min.y + at) : ImVec2(min.x + at, min.y + 2.f);
    const ImVec2 hmax = vertical ? ImVec2(max.x - 2.f, min.y + at + handle)
                                 : ImVec2(min.x + at + handle, max.y - 2.f);
    list.AddRectFilled(hmin, hmax, colourOf(&go == states.pressed ? kAccent : shade(kHandle, 0.8f)),
                       theme::kScrollRadius * scale);
    ++drawn_;
  }
  if (const auto* text = go.getComponent<Text>(); text && text->enabled() && !text->text.empty()) {
    drawText(list, go, min, max, scale);
    ++drawn_;
  }
}

// Needs an object with a Text component, which drawObject has checked. It lays the text out twice:
// first to find a size that fits, then to draw, wrapping by the same rule.
void CanvasRenderer::drawText(ImDrawList& list, const GameObject& go, ImVec2 min, ImVec2 max,
                              float scale) {
  const Text& text = *go.getComponent<Text>();
  const Transform* parent = go.transform().parent();
  const bool onButton = parent && parent->gameObject().getComponent<Button>();
  const Button* parentButton = onButton ? parent->gameObject().getComponent<Button>() : nullptr;
  // Compares the authored font size, before scaling, so the weight does not change with the window
  // size.
  const bool bold = onButton || text.fontSize >= 30;
  const float width = max.x - min.x, height = max.y - min.y;
  const char* begin = text.text.c_str();
  const char* end = begin + text.text.size();

  // Shrink until the wrapped text fits its rectangle (down to 55% of its size).
  float pixels = static_cast<float>(text.fontSize) * scale;
  ImFont* font = fonts_.pick(pixels, bold);
  int lines = 0;
  float lineHeight = 0.f;
  for (int attempt = 0; attempt < 6; ++attempt) {
    font = fonts_.pick(pixels, bold);
    const float fontScale = pixels / font->FontSize;
    lineHeight = pixels * 1.12f;
    lines = 0;
    bool tooWide = false;
    for (const char* s = begin; s < end;) {
      const char* e = font->CalcWordWrapPositionA(fontScale, s, end, width);
      // Takes at least one byte when nothing fits the width, otherwise the loop would never end.
      if (e == s) e = s + 1;
      if (font->CalcTextSizeA(pixels, FLT_MAX, 0.f, s, e).x > width + 1.f) tooWide = true;
      ++lines;
      s = e;
      while (s < end && (*s == ' ' || *s == '\n')) ++s;
    }
    // Allows 5% over the height before shrinking. Two lines at 20 pixels need 44.8, too much for a
    // height of 40 (limit 42); at 18 pixels they need 40.32 and fit.
    if (!tooWide && lineHeight * static_cast<float>(lines) <= height * 1.05f) break;
    pixels *= 0.9f;
  }
  glm::vec4 c = text.color;
  // Fades the label along with its greyed button; the shadow's alpha is taken from the result, so
  // it fades too.
  if (parentButton && !parentButton->pressable()) c.a *= 0.55f;
  const ImU32 colour = colourOf(c);
  const ImU32 shadow = colourOf({0.f, 0.f, 0.f, 0.55f * c.a});
  const float fontScale = pixels / font->FontSize;
  // Centres the block of lines vertically, then moves down by half the extra line spacing so the
  // glyphs sit in the middle of their lines.
  float y = (min.y + max.y) * 0.5f - lineHeight * static_cast<float>(lines) * 0.5f +
            (lineHeight - pixels) * 0.5f;
  const float offset = std::max(1.f, pixels * 0.06f);
  for (const char* s = begin; s < end;) {
    const char* e = font->CalcWordWrapPositionA(fontScale, s, end, width);
    if (e == s) e = s + 1;
    const char* trimmed = e;
    while (trimmed > s && (trimmed[-1] == ' ' || trimmed[-1] == '\n')) --trimmed;
    // Measured without trailing blanks, which would push the centred line to the left.
    const float w = font->CalcTextSizeA(pixels, FLT_MAX, 0.f, s, trimmed).x;
    const float x = (min.x + max.x - w) * 0.5f;
    // The shadow goes first so that the text covers it.
    list.AddText(font, pixels, {x + offset, y + offset}, shadow, s, trimmed);
    list.AddText(font, pixels, {x, y}, colour, s, trimmed);
    y += lineHeight;
    s = e;
    while (s < end && (*s == ' ' || *s == '\n')) ++s;
  }
}

}  // namespace cp::window
