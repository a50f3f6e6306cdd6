// The bars over enemies' heads are world-space canvases: far off they are drawn no narrower than
// a mark the eye can pick out. Pure layout, no window.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "window/CanvasRenderer.h"

namespace cp::window {
namespace {

constexpr glm::vec2 kWindow{1280.f, 720.f};

// A metre-wide bar at `distance` ahead of the main camera, with a fill over all of it.
GameObject& barAt(Engine& engine, float distance) {
  GameObject& bar = engine.createObject("Bar");
  bar.transform().setPosition({0.5f, 0.f, distance});
  bar.addComponent<Canvas>(Canvas::RenderMode::WorldSpace, glm::vec2{100.f, 12.f});
  bar.addComponent<RectTransform>();
  auto& fill = engine.createObject("Fill", &bar.transform()).addComponent<RectTransform>();
  fill.anchorMin = {0.f, 0.f};
  fill.anchorMax = {1.f, 1.f};
  fill.sizeDelta = {0.f, 0.f};
  return fill.gameObject();
}

TEST(WorldBars, AFarBarGrowsAboutItsCentreToBeSeenAndANearOneIsLeftAlone) {
  Engine engine;
  engine.createObject("Main Camera").addComponent<Camera>();
  for (const float distance : {4.f, 80.f}) {
    SCOPED_TRACE(distance);
    const GameObject& fill = barAt(engine, distance);
    const ScreenRect placed = screenRect(*fill.getComponent<RectTransform>(), kWindow);
    const ScreenRect drawn = CanvasRenderer::drawnRect(fill, kWindow);
    ASSERT_GT(placed.w, 0.f);
    EXPECT_NEAR(drawn.centre().x, placed.centre().x, 0.01f);
    EXPECT_NEAR(drawn.centre().y, placed.centre().y, 0.01f);
    EXPECT_NEAR(drawn.w / drawn.h, placed.w / placed.h, 0.01f) << "its shape is kept";
    if (placed.w >= CanvasRenderer::kMinWorldWidth) {
      EXPECT_FLOAT_EQ(drawn.w, placed.w);
    } else {
      EXPECT_FLOAT_EQ(drawn.w, CanvasRenderer::kMinWorldWidth);
    }
  }
}

}  // namespace
}  // namespace cp::window
