// Where the player's own figure sits in the fight's view: low and to the side, over the
// shoulder, never over the crosshair. Measured from the projected bounds of every part drawn
// for him (body, gear, arms, gun), in the window, while he runs to his cover and waits there,
// and as the camera turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "menus/MenuTestSupport.h"
#include "mission/GamePlay.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"
#include "state/PrefKeys.h"
#include "window/Frontend.h"

namespace cp::window {
namespace {

using cp::test::MenuGame;

// The parts of the view the figure's rectangles cover, on a grid fine enough to tell 12 %.
constexpr int kGridX = 128, kGridY = 72;
constexpr float kMostCover = 0.12f;
constexpr float kMiddleHalf = 0.15f;  // the middle 30 % × 30 %, either side of the crosshair

struct Rect {
  glm::vec2 lo{1e9f}, hi{-1e9f};
};

// The box round a shape in its own space, before its pose.
std::array<glm::vec3, 2> localBounds(const Shape& s) {
  const glm::vec3 z = s.size;
  switch (s.kind) {
    case Shape::Kind::Box:
      return {-z * 0.5f, z * 0.5f};
    case Shape::Kind::Sphere:
      return {glm::vec3(-z.x * 0.5f), glm::vec3(z.x * 0.5f)};
    case Shape::Kind::Capsule:
      return {glm::vec3(-z.x * 0.5f, 0.f, -z.x * 0.5f), glm::vec3(z.x * 0.5f, z.y, z.x * 0.5f)};
    case Shape::Kind::Cylinder:
      return {glm::vec3(-z.x * 0.5f, -z.x * 0.5f, -z.z * 0.5f),
              glm::vec3(z.x * 0.5f, z.x * 0.5f, z.z * 0.5f)};
    case Shape::Kind::Plane:
      break;
  }
  return {glm::vec3(0.f), glm::vec3(0.f)};
}

struct Seen {
  float cover = 0.f;  // of the view
  int inMiddle = 0;   // parts whose bounds reach into the middle box
  int behindEye = 0;  // parts the eye is inside of, or beyond
  int parts = 0;
  std::string firstInMiddle;
};

// Every shape drawn for `figure`, projected through `camera` into viewport units (0..1).
Seen look(const GameObject& figure, const Camera& camera) {
  Seen seen;
  std::vector<Rect> rects;
  const glm::vec2 size(static_cast<float>(camera.pixelWidth),
                       static_cast<float>(camera.pixelHeight));
  const auto visit = [&](const auto& self, const Transform& t) -> void {
    const GameObject& go = t.gameObject();
    if (!go.activeSelf()) return;
    const Shape* shape = go.getComponent<Shape>();
    if (shape && shape->enabled() && shape->kind != Shape::Kind::Plane &&
        shape->size != glm::vec3(0.f)) {
      ++seen.parts;
      const glm::mat4 world = t.localToWorldMatrix() * shape->pose;
      const auto [lo, hi] = localBounds(*shape);
      Rect r;
      bool behind = false;
      for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
        const glm::vec3 s = camera.worldToScreenPoint(glm::vec3(world * glm::vec4(corner, 1.f)));
        if (s.z < camera.nearClip) behind = true;
        r.lo = glm::min(r.lo, glm::vec2(s) / size);
        r.hi = glm::max(r.hi, glm::vec2(s) / size);
      }
      if (behind) {
        ++seen.behindEye;
      } else {
        const bool middle = r.hi.x > 0.5f - kMiddleHalf && r.lo.x < 0.5f + kMiddleHalf &&
                            r.hi.y > 0.5f - kMiddleHalf && r.lo.y < 0.5f + kMiddleHalf;
        if (middle && seen.inMiddle++ == 0) seen.firstInMiddle = go.name();
        rects.push_back(r);
      }
    }
    for (int i = 0; i < t.childCount(); ++i) self(self, t.child(i));
  };
  visit(visit, figure.transform());
  int covered = 0;
  for (int y = 0; y < kGridY; ++y) {
    for (int x = 0; x < kGridX; ++x) {
      const glm::vec2 at((static_cast<float>(x) + 0.5f) / kGridX,
                         (static_cast<float>(y) + 0.5f) / kGridY);
      const bool in = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
        return glm::all(glm::greaterThanEqual(at, r.lo)) && glm::all(glm::lessThanEqual(at, r.hi));
      });
      covered += in ? 1 : 0;
    }
  }
  seen.cover = static_cast<float>(covered) / static_cast<float>(kGridX * kGridY);
  return seen;
}

class OverTheShoulderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game_ = new MenuGame();
    game_->settings().set(keys::kPolicyStatus, 1);
    std::string error;
    FrontendOptions options;
    options.size = glm::ivec2(1280, 720);
    frontend_ =
        Frontend::open(game_->engine(), game_->settings(), game_->log(), options, error).release();
    ASSERT_NE(frontend_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete frontend_;
    delete game_;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frontend_->handleEvents();
      game_->engine().step(cp::test::kMenuFrame);
      frontend_->present();
    }
  }
  // The mission's follow camera and the figure it follows, once the objective is confirmed.
  static kit::FollowCamera* enterMission(int level) {
    game_->settings().set(keys::kUnlockLevel, level);
    game_->open("MainMenu");
    MenuPilot pilot(game_->game(), [](int n) { frames(n); });
    if (!pilot.toMission(level)) return nullptr;
    if (!game_->click("OnClickObjectivePanelOk")) return nullptr;
    frames(2);
    for (GameObject* root : game_->engine().roots()) {
      if (auto* gp = root->getComponentInChildren<GamePlay>()) {
        kit::FollowCamera* follow = gp->thirdPersonCamera.get();
        return follow && follow->target.get() ? follow : nullptr;
      }
    }
    return nullptr;
  }
  static void expectClear(const kit::FollowCamera& follow, const std::string& when) {
    SCOPED_TRACE(when);
    const Camera* camera = follow.camera();
    ASSERT_NE(camera, nullptr);
    const Seen seen = look(follow.target->gameObject(), *camera);
    ASSERT_GT(seen.parts, 15) << "the figure is drawn in its parts";
    EXPECT_EQ(seen.behindEye, 0) << "the eye is inside the figure";
    EXPECT_EQ(seen.inMiddle, 0) << seen.firstInMiddle << " is over the crosshair's middle";
    EXPECT_GT(seen.cover, 0.002f) << "the figure is in view";
    EXPECT_LE(seen.cover, kMostCover);
  }

  static MenuGame* game_;
  static Frontend* frontend_;
};

MenuGame* OverTheShoulderTest::game_ = nullptr;
Frontend* OverTheShoulderTest::frontend_ = nullptr;

TEST_F(OverTheShoulderTest, TheFigureStaysLowAndAsideWhileHeRunsAndWaitsAtCover) {
  kit::FollowCamera* follow = enterMission(1);
  ASSERT_NE(follow, nullptr) << "no mission";
  const kit::CharacterMotor& motor = *follow->target;
  bool ran = false, covered = false;
  for (int i = 0; i < 40; ++i) {
    frames(8);
    ran = ran || motor.isMoving();
    covered = covered || motor.inCover();
    expectClear(*follow, "frame " + std::to_string(i * 8) + (motor.isMoving() ? " running" : ""));
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(covered);
}

TEST_F(OverTheShoulderTest, TheFigureStaysAsideAsTheCameraTurnsAndTips) {
  kit::FollowCamera* follow = enterMission(2);
  ASSERT_NE(follow, nullptr) << "no mission";
  frames(240);  // at his first cover
  const float yaw = follow->yaw;
  // What a fight asks of the view: a look along the ground, up at a tower, down off a roof.
  for (const float pitch : {-20.f, -8.f, 0.f, 8.f, 20.f}) {
    for (const float turn : {-40.f, 0.f, 40.f}) {
      follow->yaw = yaw + turn;
      follow->pitch = pitch;
      frames(1);
      expectClear(*follow, "pitch " + std::to_string(pitch) + " turn " + std::to_string(turn));
    }
  }
}

}  // namespace
}  // namespace cp::window
