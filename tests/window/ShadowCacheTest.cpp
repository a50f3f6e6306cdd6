// The light's map keeps what stands still from frame to frame and draws only what moves over
// it. Read back from real pixels under the window: a figure that walks off takes its shadow with
// it and casts where it now stands, a post that never moved keeps casting from the kept map,
// and a post taken away, or a new scene, redraws the kept map.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/MenuTestSupport.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/ui/Canvas.h"
#include "state/PrefKeys.h"
#include "window/Frontend.h"
#include "window/ShadowCasters.h"
#include "window/WindowDriver.h"

namespace cp::window {
namespace {

using cp::test::MenuGame;

// How bright a point of the frame is.
float brightness(const test::Pixels& p, glm::vec2 at) { return glm::length(p.at(at)); }

class ShadowCacheTest : public test::WindowSuite<ShadowCacheTest> {
 protected:
  static void SetUpTestSuite() {
    openWindow([](MenuGame& game) { game.settings().set(keys::kPolicyStatus, 1); }, false);
  }
  static void TearDownTestSuite() { closeWindow(); }
  void SetUp() override {
    ASSERT_NE(frontend_, nullptr);
    g().settings().set(keys::kShadows, 1);
    // The studio's camera over a bare stage of our own: a floor, a post that never moves and
    // a figure that does.
    g().open("ObjectSelection");
    frames(3);
    for (GameObject* root : g().engine().roots()) {
      if (root->getComponentInChildren<Shape>(true)) root->setActive(false);
    }
    floor_ = &g().engine().createObject("TestFloor");
    floor_->transform().setPosition({0.f, 0.45f, 0.5f});
    floor_->addComponent<Shape>(Shape::Kind::Box, glm::vec3(4.f, 0.1f, 3.f),
                                glm::vec4(0.7f, 0.7f, 0.7f, 1.f));
    post_ = &g().engine().createObject("TestPost");
    post_->transform().setPosition(kPost + glm::vec3(0.f, 0.3f, 0.f));
    post_->addComponent<Shape>(Shape::Kind::Box, glm::vec3(0.2f, 0.6f, 0.2f),
                               glm::vec4(0.5f, 0.5f, 0.55f, 1.f));
    figure_ = &g().engine().createObject("TestFigure");
    figure_->transform().setPosition(kHere);
    figure_->addComponent<Shape>(Shape::Kind::Capsule, glm::vec3(0.2f, 0.8f, 0.2f),
                                 glm::vec4(0.5f, 0.55f, 0.5f, 1.f));
  }

  // Where a point of the world is drawn in the window.
  static glm::vec2 pixelOf(glm::vec3 world) {
    const Camera& camera = *g().engine().mainCamera();
    const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
    const glm::vec2 v = camera.screenToViewportPoint(glm::vec2(camera.worldToScreenPoint(world)));
    return {box.origin.x + v.x * box.size.x, box.origin.y + (1.f - v.y) * box.size.y};
  }
  // The floor a little way from a foot, on the side the light leaves in shade.
  static glm::vec2 shadeOf(glm::vec3 foot, float out) {
    const glm::vec3 light = ShapeRenderer::Light{}.direction;
    return pixelOf(foot + glm::normalize(glm::vec3(light.x, 0.f, light.z)) * out);
  }
  void setShadows(bool on) { g().settings().set(keys::kShadows, on ? 1 : 0); }

  static constexpr glm::vec3 kHere{0.8f, 0.5f, 0.4f};
  static constexpr glm::vec3 kThere{-0.9f, 0.5f, 0.4f};
  static constexpr glm::vec3 kPost{0.f, 0.5f, 1.3f};
  static constexpr float kFigureOut = 0.25f, kPostOut = 0.25f;

  GameObject* floor_ = nullptr;
  GameObject* post_ = nullptr;
  GameObject* figure_ = nullptr;
};

TEST_F(ShadowCacheTest, AMovingFigureCastsWhereItStandsAndTheKeptMapStillHoldsThePost) {
  // Unshaded, the figure at each of its two places; moving it there and back marks it as
  // one that moves.
  setShadows(false);
  const test::Pixels offHere = capture();
  figure_->transform().setPosition(kThere);
  const test::Pixels offThere = capture();
  figure_->transform().setPosition(kHere);
  setShadows(true);
  frames(ShadowCasters::kSettleFrames + 40);  // the floor and the post settle into the kept map
  const test::Pixels onHere = capture();
  ASSERT_EQ(f().shapes().shadowStats().redraws, 0) << "the kept map is redrawn every frame";
  ASSERT_GE(f().shapes().shadowStats().moving, 3u) << "the figure is not drawn as it moves";

  const glm::vec2 here = shadeOf(kHere, kFigureOut), there = shadeOf(kThere, kFigureOut);
  const glm::vec2 post = shadeOf(kPost, kPostOut);
  EXPECT_LT(brightness(onHere, here), brightness(offHere, here) * 0.8f);
  EXPECT_LT(brightness(onHere, post), brightness(offHere, post) * 0.8f);
  EXPECT_GT(brightness(onHere, there), brightness(offThere, there) - 0.02f);

  // It walks off, and the very next frame shows it from the kept map, not a redrawn one.
  figure_->transform().setPosition(kThere);
  const test::Pixels onThere = capture();
  EXPECT_EQ(f().shapes().shadowStats().redraws, 0);
  EXPECT_LT(brightness(onThere, there), brightness(offThere, there) * 0.8f)
      << "no shadow where it now stands";
  EXPECT_GT(brightness(onThere, here), brightness(offHere, here) - 0.02f)
      << "its old shadow stayed behind";
  EXPECT_LT(brightness(onThere, post), brightness(offThere, post) * 0.8f)
      << "the post's shadow went with it";

  // And back, over the patch it left: the floor there is whole again.
  figure_->transform().setPosition(kHere);
  const test::Pixels back = capture();
  EXPECT_LT(brightness(back, here), brightness(offHere, here) * 0.8f);
  EXPECT_GT(brightness(back, there), brightness(offThere, there) - 0.02f);
}

TEST_F(ShadowCacheTest, APostTakenAwayOrANewSceneRedrawsTheKeptMap) {
  setShadows(false);
  const test::Pixels off = capture();
  setShadows(true);
  frames(ShadowCasters::kSettleFrames + 40);
  const glm::vec2 post = shadeOf(kPost, kPostOut);
  ASSERT_LT(brightness(capture(), post), brightness(off, post) * 0.8f);
  ASSERT_EQ(f().shapes().shadowStats().redraws, 0);

  post_->setActive(false);
  const test::Pixels gone = capture();
  EXPECT_EQ(f().shapes().shadowStats().redraws, 1);
  EXPECT_GT(brightness(gone, post), brightness(off, post) - 0.02f)
      << "the post is gone, its shadow is not";

  g().engine().loadScene("ObjectSelection");
  g().engine().step(cp::test::kMenuFrame);
  capture();
  EXPECT_EQ(f().shapes().shadowStats().redraws, 1) << "a new scene drew over the last one's map";
}

}  // namespace
}  // namespace cp::window
