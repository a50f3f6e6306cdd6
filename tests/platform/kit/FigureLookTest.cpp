// A character drawn as a figure of parts, as his look poses it frame by frame: standing, on
// the run, hit and dead, seen from the drawn shapes alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterLook.h"
#include "platform/kit/FigurePart.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/PlayerInput.h"

namespace cp::kit {
namespace {

using M = FigureModel;

M::Piece piece(std::string part, M::Bone bone, M::Kind kind, glm::vec3 size, glm::vec3 at) {
  M::Piece p;
  p.part = std::move(part);
  p.bone = bone;
  p.kind = kind;
  p.size = size;
  p.at = at;
  return p;
}

// The shipped body's layout, enough of it to stand, run and fall on.
M testFigure() {
  M m;
  using B = M::Bone;
  using K = M::Kind;
  m.pieces = {
      piece("head", B::head, K::sphere, {0.2f, 0.24f, 0.23f}, {0.f, 1.665f, 0.01f}),
      piece("torso", B::torso, K::capsule, {0.4f, 0.62f, 0.24f}, {0.f, 1.2f, 0.f}),
      piece("vest", B::torso, K::capsule, {0.44f, 0.42f, 0.3f}, {0.f, 1.2f, 0.f}),
      piece("hips", B::hips, K::sphere, {0.36f, 0.22f, 0.24f}, {0.f, 0.93f, 0.f}),
  };
  for (const float x : {-0.1f, 0.1f}) {
    const bool left = x < 0.f;
    m.pieces.push_back(piece("thigh", left ? B::thighL : B::thighR, K::capsule,
                             {0.17f, 0.5f, 0.17f}, {x, 0.715f, 0.f}));
    m.pieces.push_back(piece("shin", left ? B::shinL : B::shinR, K::capsule, {0.13f, 0.46f, 0.13f},
                             {x, 0.3f, 0.f}));
    m.pieces.push_back(piece("sole", left ? B::footL : B::footR, K::box, {0.12f, 0.03f, 0.27f},
                             {x, 0.015f, 0.04f}));
  }
  return m;
}

bool finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

// A civilian (no AI, no gun: only his legs and body to look at) drawn as the test figure.
struct Figure {
  Engine engine;
  GameObject* root = nullptr;
  CharacterMotor* motor = nullptr;
  CharacterLook* look = nullptr;
  std::vector<const Transform*> soles;

  Figure() {
    engine.setDrawn(true);  // the pose is the picture: it is made only while one is drawn
    CharacterParams p;
    p.figure = testFigure();
    root = &buildCivilian(engine, p);
    root->getComponent<PlayerInput>()->setEnabled(false);
    motor = root->getComponent<CharacterMotor>();
    look = root->getComponent<CharacterLook>();
    for (int i = 0; i < root->transform().childCount(); ++i) {
      const Transform& t = root->transform().child(i);
      if (t.gameObject().name() == "sole") soles.push_back(&t);
    }
  }
  // The corners of a box-shaped part as drawn, in the character's space.
  std::vector<glm::vec3> corners(const Transform& t) const {
    const Shape& s = *t.gameObject().getComponent<Shape>();
    const glm::mat4 m = root->transform().worldToLocalMatrix() * t.localToWorldMatrix() * s.pose;
    std::vector<glm::vec3> out;
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 k((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
      out.push_back(glm::vec3(m * glm::vec4(k * s.size, 1.f)));
    }
    return out;
  }
  float lowest(const Transform& t) const {
    float y = 1e9f;
    for (const glm::vec3& c : corners(t)) y = std::min(y, c.y);
    return y;
  }
  glm::vec3 middle(const Transform& t) const {
    const Shape& s = *t.gameObject().getComponent<Shape>();
    const glm::mat4 m = root->transform().worldToLocalMatrix() * t.localToWorldMatrix() * s.pose;
    // A capsule stands on its origin; the other shapes are centred on theirs.
    const float up = s.kind == Shape::Kind::Capsule ? s.size.y * 0.5f : 0.f;
    return glm::vec3(m * glm::vec4(0.f, up, 0.f, 1.f));
  }
  bool allFinite() const {
    bool ok = finite(root->getComponent<Shape>()->pose);
    for (int i = 0; i < root->transform().childCount(); ++i) {
      if (const Shape* s = root->transform().child(i).gameObject().getComponent<Shape>()) {
        ok = ok && finite(s->pose);
      }
    }
    return ok;
  }
};

TEST(FigureLookTest, StandingHisSolesAreOnTheGroundAndTheTorsoIsOnTheRoot) {
  Figure f;
  test::stepFor(f.engine, 0.2f);
  ASSERT_EQ(f.soles.size(), 2u);
  for (const Transform* sole : f.soles) EXPECT_NEAR(f.lowest(*sole), 0.f, 1e-4f);
  // The torso is the root's own shape (what a ray at the body finds), the head the head's.
  const Shape* torso = f.root->getComponent<Shape>();
  ASSERT_NE(torso, nullptr);
  EXPECT_EQ(torso->kind, Shape::Kind::Capsule);
  EXPECT_NE(f.root->getComponent<FigurePart>(), nullptr);
  const Transform* head = f.root->transform().findChild("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->gameObject().getComponent<Shape>()->kind, Shape::Kind::Sphere);
  EXPECT_NEAR(f.look->radius, 0.15f, 1e-4f) << "he falls onto his vest";
}

// A headless run plays the same game without the picture: the parts keep their rest poses
// until something draws the frames, and are posed from the next frame on.
TEST(FigureLookTest, WhileNothingDrawsTheFramesHisPartsAreNotPosed) {
  Figure f;
  f.engine.setDrawn(false);
  test::EveryFrame& run = f.root->addComponent<test::EveryFrame>();
  run.work = [&] { f.motor->setMovement({0, 0, 1}, 1.f); };
  const Shape& sole = *f.soles.front()->gameObject().getComponent<Shape>();
  const glm::mat4 rest = sole.pose;
  for (int frame = 0; frame < 40; ++frame) f.engine.step(test::kStep);
  EXPECT_EQ(sole.pose, rest) << "posed with nothing drawing";
  f.engine.setDrawn(true);
  f.engine.step(test::kStep);
  EXPECT_NE(sole.pose, rest) << "a running foot is posed once the frames are drawn";
}

TEST(FigureLookTest, RunningHisFeetSwingWithAFootAlwaysDownAndNoneThroughTheFloor) {
  Figure f;
  test::EveryFrame& run = f.root->addComponent<test::EveryFrame>();
  run.work = [&] { f.motor->setMovement({0, 0, 1}, 1.f); };
  float back = 1e9f, ahead = -1e9f;
  std::vector<glm::vec2> footAndHand;  // the left sole's z and the left hand's, frame by frame
  const Transform& handL = *f.root->transform().findChild("HandL");
  for (int frame = 0; frame < 90; ++frame) {
    f.engine.step(test::kStep);
    ASSERT_TRUE(f.allFinite()) << "frame " << frame;
    if (frame < 30) continue;  // the stride opening
    float down = 1e9f;
    for (const Transform* sole : f.soles) {
      EXPECT_GT(f.lowest(*sole), -0.02f) << "frame " << frame;
      down = std::min(down, f.lowest(*sole));
    }
    EXPECT_LT(down, 0.03f) << "both feet off the ground, frame " << frame;
    const float z = f.middle(*f.soles[0]).z;
    back = std::min(back, z);
    ahead = std::max(ahead, z);
    footAndHand.emplace_back(z, f.middle(handL).z);
  }
  // His empty hands swing against his legs: the left hand back as the left foot goes ahead.
  glm::vec2 mean(0.f);
  for (const glm::vec2 p : footAndHand) mean += p / static_cast<float>(footAndHand.size());
  float together = 0.f, handLow = 1e9f, handHigh = -1e9f;
  for (const glm::vec2 p : footAndHand) {
    together += (p.x - mean.x) * (p.y - mean.y);
    handLow = std::min(handLow, p.y);
    handHigh = std::max(handHigh, p.y);
  }
  EXPECT_LT(together, 0.f);
  EXPECT_GT(handHigh - handLow, 0.15f);
  EXPECT_GT(ahead - back, 2.f * CharacterPose::strideFor(f.motor->runSpeed) * 0.8f);
  EXPECT_GT(f.look->stance().lean, 0.f) << "he leans into his run";
  // Stopped, the stride closes and he stands as he stood.
  run.work = [&] { f.motor->stop(); };
  test::stepFor(f.engine, 1.f);
  EXPECT_FLOAT_EQ(f.look->stance().stride, 0.f);
  for (const Transform* sole : f.soles) EXPECT_NEAR(f.lowest(*sole), 0.f, 1e-3f);
}

TEST(FigureLookTest, AHitRocksHimBackAndDeadHeLiesStillOnTheGround) {
  Figure f;
  test::stepFor(f.engine, 0.2f);
  const glm::vec3 headStanding = f.middle(*f.root->transform().findChild("Head"));
  f.root->getComponent<Health>()->Deal(5.f, false);
  test::stepFor(f.engine, 0.08f);
  EXPECT_LT(f.look->stance().lean, -1.f);
  EXPECT_LT(f.middle(*f.root->transform().findChild("Head")).z, headStanding.z - 0.02f);
  test::stepFor(f.engine, 0.5f);
  EXPECT_FLOAT_EQ(f.look->stance().lean, 0.f);

  f.motor->die();
  test::stepFor(f.engine, 1.5f);
  const glm::vec3 torso = f.middle(f.root->transform());
  EXPECT_LT(torso.y, 0.45f) << "down";
  const float settled = f.lowest(*f.soles[0]);
  for (const Transform* sole : f.soles) EXPECT_GT(f.lowest(*sole), -0.05f);
  test::stepFor(f.engine, 0.5f);
  EXPECT_FLOAT_EQ(f.lowest(*f.soles[0]), settled) << "still";
  EXPECT_TRUE(f.allFinite());
}

}  // namespace
}  // namespace cp::kit
