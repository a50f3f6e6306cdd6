#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KitTestSupport.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterArms.h"
#include "platform/kit/CharacterLook.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/Gun.h"
#include "platform/kit/GunHold.h"
#include "platform/kit/GunModel.h"
#include "platform/kit/KitFactory.h"

namespace cp::kit {
namespace {

using Part = GunModel::Part;
using test::stepFor;

constexpr float kReach = CharacterArms::kUpperLength + CharacterArms::kForeLength;

GunModel::Piece piece(Part part, glm::vec3 size, glm::vec3 at) {
  GunModel::Piece p;
  p.part = part;
  p.size = size;
  p.at = at;
  return p;
}

// A rifle with a foregrip: the front hand's place is the foregrip's middle, exactly.
GunModel foregripRifle() {
  GunModel m;
  m.pieces = {piece(Part::receiver, {0.06f, 0.1f, 0.38f}, {0.f, 0.f, 0.f}),
              piece(Part::barrel, {0.026f, 0.026f, 0.3f}, {0.f, 0.015f, 0.35f}),
              piece(Part::grip, {0.04f, 0.11f, 0.045f}, {0.f, -0.09f, -0.09f}),
              piece(Part::foregrip, {0.035f, 0.1f, 0.035f}, {0.f, -0.085f, 0.28f})};
  m.pieces[1].kind = GunModel::Kind::cylinder;
  m.pieces[2].pitch = 15.f;
  return m;
}

// Where a shape's own point `p` is drawn in the world.
glm::vec3 drawn(const Transform& t, glm::vec3 p = glm::vec3(0.f)) {
  const Shape* shape = t.gameObject().getComponent<Shape>();
  return glm::vec3(t.localToWorldMatrix() * shape->pose * glm::vec4(p, 1.f));
}

// The centres of a capsule's two caps as drawn (it stands on its origin along +y).
std::pair<glm::vec3, glm::vec3> caps(const Transform& t) {
  const Shape* shape = t.gameObject().getComponent<Shape>();
  const float r = shape->size.x * 0.5f;
  return {drawn(t, {0.f, r, 0.f}), drawn(t, {0.f, shape->size.y - r, 0.f})};
}

// The middles of a cylinder's two ends as drawn (it is centred, along z).
std::pair<glm::vec3, glm::vec3> ends(const Transform& t) {
  const float half = t.gameObject().getComponent<Shape>()->size.z * 0.5f;
  return {drawn(t, {0.f, 0.f, -half}), drawn(t, {0.f, 0.f, half})};
}

const Transform& part(const GameObject& root, std::string_view name) {
  const Transform* t = root.transform().findChild(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

TEST(CharacterArms, TheElbowKeepsTheBonesAndBendsTheWayAsked) {
  constexpr float u = CharacterArms::kUpperLength, f = CharacterArms::kForeLength;
  const glm::vec3 shoulder{0.2f, 1.3f, 0.f};
  struct Case {
    glm::vec3 hand, bend;
  };
  for (const Case c : {Case{{0.25f, 1.2f, 0.3f}, {1.f, -0.5f, 0.f}},     // the grip, close in
                       Case{{-0.1f, 1.25f, 0.55f}, {-0.3f, -1.f, 0.f}},  // across the body
                       Case{{0.2f, 0.7f, 0.05f}, {0.f, 0.f, -1.f}},      // hanging, bent back
                       Case{{0.2f, 1.3f - (f - u) - 0.01f, 0.f}, {1.f, 0.f, 0.f}}}) {  // folded
    SCOPED_TRACE(testing::Message() << c.hand.x << " " << c.hand.y << " " << c.hand.z);
    const glm::vec3 e = CharacterArms::elbow(shoulder, c.hand, c.bend);
    EXPECT_NEAR(glm::distance(shoulder, e), u, 1e-4f);
    EXPECT_NEAR(glm::distance(e, c.hand), f, 2e-3f);
    // Off the line towards the side asked for.
    const glm::vec3 n = glm::normalize(c.hand - shoulder);
    const glm::vec3 off = (e - shoulder) - glm::dot(e - shoulder, n) * n;
    EXPECT_GT(glm::dot(off, c.bend), 0.f);
  }
  // Out of reach: straight, the hand still gets there, the bones share the stretch.
  const glm::vec3 far{0.2f, 1.3f, 1.f};
  const glm::vec3 e = CharacterArms::elbow(shoulder, far, {1.f, 0.f, 0.f});
  EXPECT_NEAR(glm::distance(shoulder, e) + glm::distance(e, far), glm::distance(shoulder, far),
              1e-5f);
  EXPECT_NEAR(glm::distance(shoulder, e) / glm::distance(e, far), u / f, 1e-4f);
  // A hand at the shoulder itself or a bend along the arm still gives a point, not NaN.
  for (const glm::vec3 bend : {glm::vec3(0.f, 1.f, 0.f), glm::vec3(0.f, 0.f, 1.f)}) {
    const glm::vec3 odd =
        CharacterArms::elbow(shoulder, shoulder + glm::vec3(0.f, 0.f, 0.4f) * bend.z, bend);
    EXPECT_FALSE(std::isnan(odd.x) || std::isnan(odd.y) || std::isnan(odd.z));
    EXPECT_NEAR(glm::distance(shoulder, odd), u, 1e-4f);
  }
}

// The trigger hand round the grip; the front hand on the foregrip, else under the handguard,
// else under whatever is that far forward; never crowding the grip nor past the muzzle.
TEST(CharacterArms, AGunIsHeldByItsGripAndUnderItsFront) {
  const GunModel withForegrip = foregripRifle();
  const GunModel::Hands f = withForegrip.hands();
  EXPECT_EQ(f.grip, withForegrip.pieces[2].at);
  EXPECT_EQ(f.support, withForegrip.pieces[3].at);

  GunModel guarded = foregripRifle();
  guarded.pieces.pop_back();
  guarded.pieces.push_back(piece(Part::handguard, {0.07f, 0.07f, 0.22f}, {0.f, 0.005f, 0.3f}));
  guarded.pieces.push_back(piece(Part::magazine, {0.035f, 0.15f, 0.065f}, {0.f, -0.11f, 0.3f}));
  const GunModel::Hands g = guarded.hands();
  EXPECT_FLOAT_EQ(g.support.z, 0.3f);
  // Under the handguard's bottom by a palm, not under the magazine that hangs there too.
  EXPECT_NEAR(g.support.y, 0.005f - 0.035f - 0.025f, 1e-5f);

  // A bullpup: the handguard (a rail) sits over the grip; the hand goes ahead, under the barrel.
  GunModel bullpup;
  bullpup.pieces = {piece(Part::receiver, {0.075f, 0.13f, 0.62f}, {0.f, 0.f, -0.05f}),
                    piece(Part::barrel, {0.026f, 0.026f, 0.3f}, {0.f, 0.02f, 0.35f}),
                    piece(Part::handguard, {0.078f, 0.02f, 0.36f}, {0.f, 0.035f, 0.04f}),
                    piece(Part::grip, {0.04f, 0.11f, 0.045f}, {0.f, -0.11f, 0.12f})};
  const GunModel::Hands b = bullpup.hands();
  EXPECT_GE(b.support.z - b.grip.z, 0.22f - 1e-5f);
  EXPECT_LT(b.support.z, bullpup.boundsMax().z);
  EXPECT_LT(b.support.y, 0.02f - 0.013f) << "under the barrel, not in it";

  // No grip, nothing in front (a gun drawn as one box): both hands under it, apart.
  const GunModel::Hands box = GunModel::boxHands({0.07f, 0.12f, 0.7f});
  EXPECT_LT(box.grip.y, -0.06f);
  EXPECT_LT(box.support.y, -0.06f);
  EXPECT_LT(box.grip.z, 0.f);
  EXPECT_GT(box.support.z - box.grip.z, 0.22f);
  EXPECT_LT(box.support.z, 0.35f);
}

// An enemy (his own AI off, so the test aims him) holding a rifle with a foregrip, 20 m from
// where he is made to aim.
struct Rifleman {
  Engine engine;
  GameObject* soldier = nullptr;
  CharacterMotor* motor = nullptr;
  Gun* gun = nullptr;

  Rifleman() {
    engine.setDrawn(true);  // the pose is the picture: it is made only while one is drawn
    EnemyParams p;
    p.character.name = "soldier";
    p.gun.model = foregripRifle();
    soldier = &buildEnemy(engine, p);
    soldier->getComponent<EnemyAI>()->setEnabled(false);
    motor = soldier->getComponent<CharacterMotor>();
    motor->duckKeeps = 0.5f;
    gun = motor->gun();
  }
  const Transform& gunPart(std::string_view name) const {
    return *gun->transform().findChild(GunModel::kModelName)->findChild(name);
  }
  glm::vec3 aimAt(float pitchDegrees, float yawDegrees) {
    const float p = glm::radians(pitchDegrees), y = glm::radians(yawDegrees);
    const glm::vec3 at =
        gun->transform().position() +
        20.f * glm::vec3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
    motor->setAimTarget(at);
    return at;
  }
};

// Whatever he aims at and however low he ducks, the drawn gun points where he aims and his
// drawn hands are on its grip and foregrip, the arm joined from shoulder to hand; the muzzle
// the shots leave from does not move with the picture.
TEST(CharacterArms, ARiflemansHandsStayOnHisGunWhereverHeAims) {
  struct Case {
    float pitch, yaw;
    bool ducked;
  };
  for (const Case c : {Case{0.f, 0.f, false}, Case{30.f, 0.f, false}, Case{-25.f, 20.f, false},
                       Case{10.f, -15.f, true}, Case{-20.f, 0.f, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "pitch " << c.pitch << " yaw " << c.yaw << " ducked " << c.ducked);
    Rifleman r;
    const glm::vec3 muzzle = r.soldier->transform().inverseTransformPoint(r.gun->muzzlePosition());
    r.motor->setDucking(c.ducked);
    const glm::vec3 target = r.aimAt(c.pitch, c.yaw);
    stepFor(r.engine, 1.5f);
    const CharacterLook& look = *r.soldier->getComponent<CharacterLook>();
    // The body turns to face the aim and the gun takes the rest; both settle on the target.
    const Transform& barrel = r.gunPart("barrel");
    const glm::vec3 axis = glm::normalize(
        glm::vec3(barrel.localToWorldMatrix() * barrel.gameObject().getComponent<Shape>()->pose *
                  glm::vec4(0.f, 0.f, 1.f, 0.f)));
    const glm::vec3 toTarget = glm::normalize(target - drawn(barrel));
    EXPECT_GT(glm::dot(axis, toTarget), std::cos(glm::radians(1.5f)))
        << "drawn pitch " << look.aimPitch() << " yaw " << look.aimYaw();
    // A shot's flash shows at the end of the barrel as drawn.
    const Transform& flash = *r.gun->muzzle->transform().findChild("MuzzleFlash");
    const float barrelHalf = barrel.gameObject().getComponent<Shape>()->size.z * 0.5f;
    EXPECT_LT(glm::distance(drawn(flash), drawn(barrel, {0.f, 0.f, barrelHalf})), 1e-3f);
    const Transform& root = r.soldier->transform();
    EXPECT_NEAR(glm::distance(root.inverseTransformPoint(r.gun->muzzlePosition()), muzzle), 0.f,
                1e-4f);
    if (c.ducked) {
      EXPECT_LT(root.inverseTransformPoint(drawn(barrel)).y, muzzle.y - 0.6f) << "down with him";
    }

    EXPECT_LT(glm::distance(drawn(part(*r.soldier, "HandR")), drawn(r.gunPart("grip"))), 0.02f);
    EXPECT_LT(glm::distance(drawn(part(*r.soldier, "HandL")), drawn(r.gunPart("foregrip"))), 0.02f);
    for (const char side : {'L', 'R'}) {
      const std::string s(1, side);
      const auto upper = caps(part(*r.soldier, "Arm" + s));
      const auto fore = ends(part(*r.soldier, "Forearm" + s));
      EXPECT_LT(glm::distance(upper.second, fore.first), 1e-3f) << "joined at the elbow";
      EXPECT_LT(glm::distance(fore.second, drawn(part(*r.soldier, "Hand" + s))), 1e-3f);
      // From the shoulder, at the body's side near its top; bones not pulled out of shape.
      const glm::vec3 shoulder = drawn(part(*r.soldier, "Arm" + s));
      const glm::vec3 feet = r.soldier->transform().position();
      EXPECT_LT(glm::length(glm::vec2(shoulder.x - feet.x, shoulder.z - feet.z)), 0.26f);
      EXPECT_GT(shoulder.y - feet.y, c.ducked ? 0.55f : 1.1f);
      const float length =
          glm::distance(shoulder, upper.second) + glm::distance(upper.second, fore.second);
      EXPECT_LT(length, kReach * 1.1f);
    }
  }
}

// Dead, he falls with the gun still in his hands, the gun back to where it is held.
TEST(CharacterArms, AFallenRiflemanStillHoldsHisGun) {
  Rifleman r;
  r.aimAt(15.f, 0.f);
  stepFor(r.engine, 0.5f);
  r.motor->die();
  stepFor(r.engine, 1.f);
  EXPECT_FLOAT_EQ(r.soldier->getComponent<CharacterLook>()->fallDegrees(), 90.f);
  EXPECT_LT(glm::distance(drawn(part(*r.soldier, "HandR")), drawn(r.gunPart("grip"))), 0.02f);
  EXPECT_LT(glm::distance(drawn(part(*r.soldier, "HandL")), drawn(r.gunPart("foregrip"))), 0.02f);
  const glm::vec3 hand =
      r.soldier->transform().inverseTransformPoint(drawn(part(*r.soldier, "HandR")));
  EXPECT_LT(hand.y, 0.6f) << "down with him";
  EXPECT_LT(hand.z, -1.f) << "behind his feet, where he fell";
}

// With nothing in his hands a civilian's arms hang at his sides, nearly straight, whether he
// stands or crouches.
TEST(CharacterArms, EmptyHandsHangAtTheSides) {
  Engine engine;
  CharacterParams p;
  GameObject& civilian = buildCivilian(engine, p);
  stepFor(engine, 0.2f);
  const glm::vec3 feet = civilian.transform().position();
  for (const char side : {'L', 'R'}) {
    SCOPED_TRACE(side);
    const std::string s(1, side);
    const glm::vec3 shoulder = drawn(part(civilian, "Arm" + s));
    const glm::vec3 hand = drawn(part(civilian, "Hand" + s));
    EXPECT_GT(shoulder.y - hand.y, kReach * 0.9f);
    EXPECT_LT(std::abs(hand.z - feet.z), 0.12f) << "not reaching forward";
    EXPECT_GT((side == 'R' ? 1.f : -1.f) * (hand.x - feet.x), 0.18f) << "at his own side";
    EXPECT_LT(std::abs(shoulder.z - feet.z), 0.02f) << "square shoulders, no gun to blade to";
  }
}

// A figure on a menu's stand (no look, no motor) is posed once with its hands on the gun.
TEST(CharacterArms, AFigureOnAStandHoldsTheGunItIsGiven) {
  Engine engine;
  GameObject& figure = engine.createObject("Figure");
  figure.transform().setRotation(glm::angleAxis(glm::radians(130.f), glm::vec3(0, 1, 0)));
  buildFigure(figure, CharacterParams{});
  GameObject& gun = engine.createObject("Gun", &figure.transform());
  gun.transform().setLocalPosition(GunParams{}.holdOffset);
  GunModel model = foregripRifle();
  model.build(engine, gun.transform());
  CharacterArms::holdStill(figure.transform(), gun.transform());
  const Transform& grip = *gun.transform().findChild(GunModel::kModelName)->findChild("grip");
  const Transform& fore = *gun.transform().findChild(GunModel::kModelName)->findChild("foregrip");
  EXPECT_LT(glm::distance(drawn(part(figure, "HandR")), grip.position()), 1e-3f);
  EXPECT_LT(glm::distance(drawn(part(figure, "HandL")), fore.position()), 1e-3f);
  // A gun drawn as one box carries its own hold.
  GameObject& box = engine.createObject("Box", &figure.transform());
  box.addComponent<GunHold>(GunModel::boxHands({0.07f, 0.12f, 0.7f}));
  GunModel::Hands hands;
  ASSERT_TRUE(CharacterArms::handsOf(figure.transform(), box.transform(), hands));
  EXPECT_FALSE(CharacterArms::handsOf(figure.transform(), part(figure, "Head"), hands));
}

}  // namespace
}  // namespace cp::kit
