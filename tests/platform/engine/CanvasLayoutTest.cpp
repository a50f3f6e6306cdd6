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
