#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cp {
namespace {

// A screen canvas with one panel and one widget inside it, laid out at several window sizes.
struct Layout {
  Engine engine;
  GameObject& canvas = engine.createObject("Canvas");
  GameObject& panel = engine.createObject("Panel", &canvas.transform());
  GameObject& widget = engine.createObject("Widget", &panel.transform());
  RectTransform& panelRect = panel.addComponent<RectTransform>();
  RectTransform& widgetRect = widget.addComponent<RectTransform>();
  Layout() {
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    panelRect.sizeDelta = {400.f, 200.f};  // centred
  }
};

void expectRect(const ScreenRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.w, w);
  EXPECT_FLOAT_EQ(r.h, h);
}

TEST(CanvasLayout, AnchorsPivotAndOffsetPlaceAWidgetInItsParent) {
  Layout l;
  const glm::vec2 window(1280.f, 720.f);
  expectRect(screenRect(l.panelRect, window), 440.f, 260.f, 400.f, 200.f);

  struct Case {
    glm::vec2 anchorMin, anchorMax, pivot, offset, size;
    ScreenRect expected;  // window pixels, top-left origin
  };
  const Case cases[] = {
      // Centred in the panel, 20 px up (canvas y is up, window y is down).
      {{0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.f, 20.f},
       {100.f, 40.f},
       {590.f, 320.f, 100.f, 40.f}},
      // Top-left corner, pivot at its own top-left.
      {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {10.f, -10.f}, {50.f, 30.f}, {450.f, 270.f, 50.f, 30.f}},
      // Stretched over the panel less 10 px each side.
      {{0.f, 0.f},
       {1.f, 1.f},
       {0.5f, 0.5f},
       {0.f, 0.f},
       {-20.f, -20.f},
       {450.f, 270.f, 380.f, 180.f}},
      // Bottom edge, stretched across.
      {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {0.f, 24.f}, {440.f, 436.f, 400.f, 24.f}},
  };
  for (const Case& c : cases) {
    l.widgetRect.anchorMin = c.anchorMin;
    l.widgetRect.anchorMax = c.anchorMax;
    l.widgetRect.pivot = c.pivot;
    l.widgetRect.anchoredPosition = c.offset;
    l.widgetRect.sizeDelta = c.size;
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
    expectRect(screenRect(l.widgetRect, window), c.expected.x, c.expected.y, c.expected.w,
               c.expected.h);
  }
}

TEST(CanvasLayout, OtherWindowsScaleTheCanvasAndLetterboxTheRest) {
  Layout l;
  struct Case {
    glm::vec2 window;
    ScreenRect expected;
  };
  const Case cases[] = {
      {{1920.f, 1080.f}, {660.f, 390.f, 600.f, 300.f}},  // 1.5 times, no bars
      {{1024.f, 768.f}, {352.f, 304.f, 320.f, 160.f}},   // 0.8 times, bars of 96 px above and below
      {{2560.f, 720.f}, {1080.f, 260.f, 400.f, 200.f}},  // bars of 640 px left and right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    expectRect(screenRect(l.panelRect, c.window), c.expected.x, c.expected.y, c.expected.w,
               c.expected.h);
  }
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, {1024.f, 768.f});
  const glm::vec2 back =
      box.toCanvas(box.toWindow({100.f, 50.f}, Canvas::kReferenceSize), Canvas::kReferenceSize);
  EXPECT_FLOAT_EQ(back.x, 100.f);
  EXPECT_FLOAT_EQ(back.y, 50.f);
}

TEST(CanvasLayout, AWidgetOutsideEveryCanvasUsesTheReferenceScreen) {
  Engine engine;
  RectTransform& rect = engine.createObject("Loose").addComponent<RectTransform>();
  rect.sizeDelta = {128.f, 72.f};
  EXPECT_EQ(Canvas::of(rect), nullptr);
  expectRect(screenRect(rect, {2560.f, 1440.f}), 1152.f, 648.f, 256.f, 144.f);
}

}  // namespace
}  // namespace cp

namespace cp {
namespace {

// The UI scale on a fixed layout: each group under the canvas grows away from the edge or the
// middle it sits by, groups in one corner keep their gaps, a group is kept on the screen and
// never grows past it, an undrawn holder as wide as the screen passes the growth on to its
// children, and a widget inside a group grows with the group.
TEST(CanvasUiScale, GroupsGrowAwayFromTheirEdgeKeepTheirGapsAndStayOnScreen) {
  Engine engine;
  GameObject& root = engine.createObject("Canvas");
  Canvas& canvas = root.addComponent<Canvas>();
  root.addComponent<RectTransform>();
  const auto make = [&](Transform& parent, glm::vec2 at, glm::vec2 size) -> RectTransform& {
    GameObject& o = engine.createObject("W", &parent);
    auto& r = o.addComponent<RectTransform>();
    r.anchoredPosition = at;
    r.sizeDelta = size;
    return r;
  };
  // Two bars in the top-left corner, 8 units apart; a button by the right edge; a panel too
  // tall for the scale; a row of hints on an undrawn holder as wide as the screen.
  RectTransform& upper = make(root.transform(), {-470.f, 280.f}, {300.f, 22.f});
  RectTransform& lower = make(root.transform(), {-470.f, 250.f}, {300.f, 22.f});
  RectTransform& label = make(upper.transform(), {100.f, 0.f}, {60.f, 20.f});
  RectTransform& corner = make(root.transform(), {610.f, 320.f}, {60.f, 60.f});
  RectTransform& tall = make(root.transform(), {0.f, 0.f}, {700.f, 600.f});
  RectTransform& holder = make(root.transform(), {0.f, -330.f}, {1280.f, 40.f});
  RectTransform& hint = make(holder.transform(), {-600.f, 0.f}, {60.f, 30.f});
  const glm::vec2 window(1280.f, 720.f);
  const auto before = [&](RectTransform& r) { return screenRect(r, window); };
  const ScreenRect u0 = before(upper), l0 = before(lower), c0 = before(corner), la0 = before(label),
                   h0 = before(hint);

  canvas.uiScale = 1.5f;
  EXPECT_FLOAT_EQ(Canvas::scaleOf(upper), 1.5f);
  const ScreenRect u = screenRect(upper, window), l = screenRect(lower, window);
  // From the top-left corner: distances and sizes times 1.5, the gap between them too.
  expectRect(u, u0.x * 1.5f, u0.y * 1.5f, u0.w * 1.5f, u0.h * 1.5f);
  EXPECT_FLOAT_EQ(l.y - (u.y + u.h), (l0.y - (u0.y + u0.h)) * 1.5f);
  // The label inside the bar keeps its place on it.
  const ScreenRect la = screenRect(label, window);
  EXPECT_FLOAT_EQ(la.x - u.x, (la0.x - u0.x) * 1.5f);
  EXPECT_FLOAT_EQ(la.w, la0.w * 1.5f);
  // From the top-right corner, and on the screen.
  const ScreenRect c = screenRect(corner, window);
  EXPECT_FLOAT_EQ(c.w, c0.w * 1.5f);
  EXPECT_LE(c.x + c.w, window.x);
  EXPECT_GE(c.y, 0.f);
  // No taller than the screen, about its centre.
  EXPECT_FLOAT_EQ(Canvas::scaleOf(tall), 720.f / 600.f);
  const ScreenRect t = screenRect(tall, window);
  EXPECT_FLOAT_EQ(t.h, 720.f);
  EXPECT_FLOAT_EQ(t.x + t.w * 0.5f, 640.f);
  // The holder stays; its hint grows from the bottom-left corner.
  EXPECT_FLOAT_EQ(Canvas::scaleOf(holder), 1.f);
  const ScreenRect h = screenRect(hint, window);
  EXPECT_FLOAT_EQ(h.w, h0.w * 1.5f);
  EXPECT_FLOAT_EQ(h.x, h0.x * 1.5f);
  EXPECT_FLOAT_EQ(window.y - (h.y + h.h), (window.y - (h0.y + h0.h)) * 1.5f);

  canvas.uiScale = 1.f;
  expectRect(screenRect(upper, window), u0.x, u0.y, u0.w, u0.h);
}

}  // namespace
}  // namespace cp
