/*
 * Tests the scenery and small helper components of a mission: the prison gate, platforms, health
 * bars, timed removal, spinners, ally choice and gun equipping. Tests that need a built level load
 * it through MissionGame; the others put a few objects by hand into a PropsWorld. Either way time
 * passes only when the test steps the engine, so the usual path is to set something up, step some
 * frames and read the state back. Effects expected at once, such as the door starting to open, are
 * checked before the next step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "MissionTestFixture.h"
#include "mission/ActivateAllySoldier.h"
#include "mission/CameraFacingBillboard.h"
#include "mission/CivilianAutoMovement.h"
#include "mission/DestroyObject.h"
#include "mission/DoorSwing.h"
#include "mission/EnablePlayerGun.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelFile.h"
#include "mission/PrisonDoorHandler.h"
#include "mission/Rotator.h"
#include "mission/SelfDestroy.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/kit/Health.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

namespace cp {
namespace {

using test::kMissionFrame;

// A bare Game with no scene, for the props that need nothing but an object and a frame.
class PropsWorld {
 public:
  // Unlike MissionGame, this registers no scenes and adds no navigator, so a test must create the
  // objects it wants stepped.
  PropsWorld() {
    GameOptions options;
    options.dataDir = dir_.path();
    options.contentDir = test::missionContentDir();
    game_ = std::make_unique<Game>(options);
  }
  Engine& engine() { return game_->engine(); }
  Game& game() { return *game_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(kMissionFrame);
  }
  // Rounds to the nearest whole frame at 60 a second: 0.9 becomes 54 frames and 0.15 becomes 9.
  void seconds(float s) { frames(static_cast<int>(s / kMissionFrame + 0.5f)); }

 private:
  // Declared before game_ so that it is destroyed after it: the game goes away while its data
  // folder still exists.
  test::TempDir dir_;
  std::unique_ptr<Game> game_;
};

// Needs a level with a prison and two civilians, which level 2 provides.
TEST(PropsPrison, CiviliansRunOneAndAHalfSecondsAfterTheLockFalls) {
  test::MissionGame m;
  m.start(2);
  GameObject* lock = m.engine().find("PrisonLock");
  ASSERT_NE(lock, nullptr);
  auto* handler = lock->getComponentInParent<PrisonDoorHandler>();
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(handler->civilian.size(), 2u);
  EXPECT_FALSE(handler->prisonDoor->enabled());
  m.kill(*lock);
  EXPECT_TRUE(m.state()._prisonDoorUnlocked);
  EXPECT_TRUE(handler->prisonDoor->enabled()) << "the door starts to open at once";
  // 84 frames, or 1.4 seconds, pass here and 9 more below make 1.55, so the one and a half second
  // delay must end between the two mode checks.
  m.seconds(1.4f);
  for (const auto& c : handler->civilian) EXPECT_EQ(c->mode(), AutoMovement::Mode::none);
  m.seconds(0.15f);
  for (const auto& c : handler->civilian) EXPECT_EQ(c->mode(), AutoMovement::Mode::toPosition);
  // They get out of the cell and reach their markers.
  m.seconds(15.f);
  for (const auto& c : handler->civilian) {
    // Distance is measured on the ground plane, so a marker set higher or lower than the
    // civilian's origin does not count against him.
    const glm::vec3 at = c->transform().position();
    const glm::vec3 goal = c->_target->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(goal.x, goal.z)), 0.35f)
        << c->gameObject().name();
  }
  // Freeing the civilians does not by itself decide the mission; no soldier has been killed here.
  EXPECT_EQ(m.state().gameState, GameConstantLocal::GameState::none);
}

// The cell door is drawn as two barred leaves and the lock as a padlock facing out of the
// cell; breaking the lock swings the leaves open and drops the padlock, and moves no collider.
class PropsGate : public ::testing::TestWithParam<int> {};

// Levels 2 and 8 have their cells on opposite sides of the yard, the doors facing either way.
TEST_P(PropsGate, SwingsOpenAndThePadlockDropsWhenTheLockBreaks) {
  test::MissionGame m;
  m.start(GetParam());
  GameObject* lock = m.engine().find("PrisonLock");
  ASSERT_NE(lock, nullptr);
  // The door is looked up beside the lock, under their shared parent, so the test does not depend
  // on where in the scene the cell stands.
  Transform* doorAt = lock->transform().parent()->findChild("Door");
  ASSERT_NE(doorAt, nullptr);
  GameObject* door = &doorAt->gameObject();
  auto* swing = door->getComponent<DoorSwing>();
  ASSERT_NE(swing, nullptr);
  Transform* padlock = lock->transform().findChild(kit::kPadlockName);
  ASSERT_NE(padlock, nullptr);
  // Children 0 and 1 are taken as the two leaves below; further children are allowed.
  ASSERT_GE(door->transform().childCount(), 2);
  EXPECT_EQ(lock->getComponent<Shape>(), nullptr) << "drawn by the padlock, not a box";
  // Outside the cell: the padlock's face and the door's front look the same way, at the lock's
  // side of the door.
  const glm::vec3 out = door->transform().forward();
  EXPECT_GT(glm::dot(lock->transform().position() - door->transform().position(), out), 0.f);
  // A dot product above 0.99 lets the two directions differ by about 8 degrees at most.
  EXPECT_GT(glm::dot(padlock->forward(), out), 0.99f);
  int bars = 0;
  for (int i = 0; i < 2; ++i) {
    Transform& leaf = door->transform().child(i);
    // The comparison adds 1 for a child named Bar and 0 for anything else.
    for (int k = 0; k < leaf.childCount(); ++k) bars += leaf.child(k).gameObject().name() == "Bar";
  }
  EXPECT_GT(bars, 20);
  const auto* collider = lock->getComponent<physics::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  // Copies taken before the lock breaks, so that the exact comparisons at the end are against the
  // old values and not the live ones.
  const glm::vec3 size = collider->size, at = lock->transform().position();
  const glm::vec3 hinge = door->transform().child(0).position();
  const glm::vec3 padlockAt = padlock->position();

  // A second with the lock whole shows that the swing waits for the break and does not run on time
  // alone.
  m.seconds(1.f);
  EXPECT_EQ(swing->openness(), 0.f) << "shut while the lock holds";
  m.kill(*lock);
  m.seconds(1.6f);
  EXPECT_EQ(swing->openness(), 1.f);
  for (int i = 0; i < 2; ++i) {
    // Each leaf's free end now points out of the cell, about its hinge.
    Transform& leaf = door->transform().child(i);
    // Leaf 0 reaches from its hinge along its own +x and leaf 1 along -x, so opposite local axes
    // give the free end of each. Above 0.9 means within about 26 degrees of straight out.
    const glm::vec3 along = leaf.rotation() * glm::vec3(i == 0 ? 1.f : -1.f, 0.f, 0.f);
    EXPECT_GT(glm::dot(along, out), 0.9f) << i;
  }
  // A leaf's position is its hinge, so turning must leave it exactly where it was; a leaf that
  // slid open would fail here.
  EXPECT_EQ(door->transform().child(0).position(), hinge);
  EXPECT_LT(padlock->position().y, padlockAt.y - 0.8f) << "on the floor";
  EXPECT_EQ(collider->size, size);
  EXPECT_EQ(lock->transform().position(), at);
}

INSTANTIATE_TEST_SUITE_P(Levels, PropsGate, ::testing::Values(2, 8));

// The sniper's rooftop and the enemies' towers are dressed as raised platforms, a deck on legs
// with a railing round it, all drawing: the only collider is the block's own, as it was. The
// rooftop the player fights from has no rail on the sides he looks over at the street.
TEST(PropsPlatforms, TheSnipersRooftopIsADeckOnLegsWithARailing) {
  test::MissionGame m;
  m.load(3);
  const LevelFile& file = LevelCatalogue::of(m.game()).level(3);
  const Arena& arena = LevelCatalogue::of(m.game()).arenaOf(file);
  // The marker of the first step tells which platform the player fights from, since the data holds
  // no name for that roof that the test could use.
  const glm::vec3 firstCover = file.steps.front().marker.position;
  bool sawTheRoof = false;
  ASSERT_FALSE(arena.platforms.empty());
  Transform* level = m.gamePlay().levelManager->transform().findChild("Level03");
  ASSERT_NE(level, nullptr);
  Transform* propsAt = level->findChild("Props");
  ASSERT_NE(propsAt, nullptr);
  GameObject* props = &propsAt->gameObject();
  int dressed = 0;
  // Platforms are listed as indexes into arena.blocks, and the scene objects carry the same index
  // in their names: index 4 is Block4.
  for (const int b : arena.platforms) {
    Transform* block = props->transform().findChild("Block" + std::to_string(b));
    if (!block) continue;  // beyond the level's far end
    ++dressed;
    // Looking up a name that was never counted gives 0, so a block without a deck fails the count
    // below instead of crashing the test.
    std::map<std::string, int> parts;
    for (int i = 0; i < block->childCount(); ++i) {
      GameObject& part = block->child(i).gameObject();
      ++parts[part.name()];
      EXPECT_NE(part.getComponent<Shape>(), nullptr) << part.name();
      std::vector<physics::Collider*> colliders;
      part.getComponents(colliders);
      EXPECT_TRUE(colliders.empty()) << part.name() << " would stop shots";
    }
    EXPECT_EQ(parts["Deck"], 1) << b;
    EXPECT_GE(parts["Leg"], 4) << b;
    const LevelBox& solid = arena.blocks[static_cast<std::size_t>(b)];
    const glm::vec3 off = firstCover - solid.center;
    // The marker is over this block when it lies within half the block's width and depth of the
    // centre. Height is ignored, as the marker sits on top.
    if (std::abs(off.x) <= solid.size.x * 0.5f && std::abs(off.z) <= solid.size.z * 0.5f) {
      sawTheRoof = true;
      // Rails come in pairs, a hand rail over a knee rail, one pair a side.
      EXPECT_GE(parts["Rail"], 2) << "the far side keeps its rail";
      // Four railed sides would give 8 rails, so 2 to 6 means at least one side is railed and at
      // least one is open.
      EXPECT_LE(parts["Rail"], 6) << "the street side has none";
    } else {
      EXPECT_GE(parts["Post"], 8) << b;
      EXPECT_EQ(parts["Rail"], 8) << b;
    }
    EXPECT_GE(parts["Brace"], 8) << b;
    const auto* collider = block->gameObject().getComponent<physics::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    // The solid block must keep the height from the level data; the dressing may not raise or
    // lower what stops shots.
    EXPECT_EQ(collider->size.y, arena.blocks[static_cast<std::size_t>(b)].size.y);
  }
  // Blocks missing from the scene are skipped above, so without this count the loop could pass
  // having checked nothing.
  EXPECT_GT(dressed, 1);
  EXPECT_TRUE(sawTheRoof) << "the first cover stands on a platform";
  // A block that is no platform stays a plain box.
  for (std::size_t b = 0; b < arena.blocks.size(); ++b) {
    Transform* block = props->transform().findChild("Block" + std::to_string(b));
    if (block && !arena.isPlatform(static_cast<int>(b))) {
      EXPECT_EQ(block->childCount(), 0) << b;
    }
  }
}

// One enemy with a health bar and a camera, wired by hand. The camera is pitched and turned so
// that a bar left at its default rotation would not pass as facing it. The order of creation
// matters: Back is child 0 and Fill child 1, which fill() relies on.
struct BillboardWorld {
  PropsWorld w;
  GameObject* bar = nullptr;
  kit::Health* health = nullptr;
  CameraFacingBillboard* board = nullptr;
  GameObject* cameraObject = nullptr;

  BillboardWorld() {
    Engine& e = w.engine();
    cameraObject = &e.createObject("Main Camera");
    cameraObject->addComponent<Camera>();
    cameraObject->transform().setEulerAngles({10.f, 35.f, 0.f});
    GameObject& enemy = e.createObject("Enemy");
    health = &enemy.addComponent<kit::Health>();
    bar = &e.createObject("Bar", &enemy.transform());
    e.createObject("Back", &bar->transform()).addComponent<Image>();
    e.createObject("Fill", &bar->transform()).addComponent<Image>();
    board = &bar->addComponent<CameraFacingBillboard>();
    board->CH = health;
  }
  float fill() { return bar->transform().child(1).gameObject().getComponent<Image>()->fillAmount; }
};

TEST(PropsBillboard, FillsWithTheEnemysHealthFacesTheCameraAndGoesAtZero) {
  BillboardWorld b;
  b.w.frames(1);
  EXPECT_TRUE(b.w.game().log().contains("Checking Enemy Health : Start"));
  EXPECT_FLOAT_EQ(b.fill(), 1.f);
  const glm::vec3 forward = b.bar->transform().forward();
  const glm::vec3 cameraForward = b.cameraObject->transform().forward();
  // The bar looks the same way as the camera, not back towards it, so the product is +1. The check
  // on the up vectors then rules out a roll.
  EXPECT_NEAR(glm::dot(forward, cameraForward), 1.f, 1e-4f);
  EXPECT_NEAR(glm::dot(b.bar->transform().up(), b.cameraObject->transform().up()), 1.f, 1e-4f);

  // Health is full at 100 here, so 75 fills 0.75 of the bar.
  b.health->setHealth(75.f);
  b.w.frames(1);
  EXPECT_FLOAT_EQ(b.fill(), 0.75f);
  EXPECT_TRUE(b.w.game().log().contains("Checking Enemy Health : 0.75"));
  b.health->setHealth(50.f);
  b.w.frames(1);
  EXPECT_FLOAT_EQ(b.fill(), 0.5f);
  b.health->setHealth(0.f);
  b.w.frames(1);
  EXPECT_FLOAT_EQ(b.fill(), 0.f);
  EXPECT_FALSE(b.bar->activeSelf()) << "gone in the same frame";
}

// A soldier ducking behind his cover lowers his head: the bar comes down with it, by as much.
TEST(PropsBillboard, KeepsItsHeightOverTheHeadAsTheSoldierDucks) {
  BillboardWorld b;
  // Created under the enemy beside the bar, so both heights are in the same local space.
  GameObject& head =
      b.w.engine().createObject("Head", &b.bar->transform().parent()->gameObject().transform());
  head.transform().setLocalPosition({0.f, 1.7f, 0.f});
  // The bar starts 0.5 above the head. When the head drops from 1.7 to 0.9, the bar must follow
  // from 2.2 to 1.4.
  b.bar->transform().setLocalPosition({0.f, 2.2f, 0.f});
  b.w.frames(1);
  EXPECT_NEAR(b.bar->transform().localPosition().y, 2.2f, 1e-5f);
  head.transform().setLocalPosition({0.f, 0.9f, 0.f});
  b.w.frames(1);
  EXPECT_NEAR(b.bar->transform().localPosition().y, 1.4f, 1e-5f);
  head.transform().setLocalPosition({0.f, 1.7f, 0.f});
  b.w.frames(1);
  EXPECT_NEAR(b.bar->transform().localPosition().y, 2.2f, 1e-5f) << "and up again as he rises";
}

TEST(PropsBillboard, WaitsForACameraWithoutTurningOrFilling) {
  BillboardWorld b;
  // Removed before the first frame, so the board starts with no camera at all. The fill then stays
  // at 1 although health falls to 40.
  b.w.engine().destroy(*b.cameraObject);
  b.w.frames(1);
  b.health->setHealth(40.f);
  b.w.frames(2);
  EXPECT_FLOAT_EQ(b.fill(), 1.f);
  // The different name shows that the new camera is not looked up as "Main Camera".
  GameObject& again = b.w.engine().createObject("Other Camera");
  again.addComponent<Camera>();
  b.w.frames(1);  // looks it up
  b.w.frames(1);
  EXPECT_FLOAT_EQ(b.fill(), 0.4f);
}

TEST(PropsTimed, SelfDestroyAndDestroyObjectAtTheirDefaults) {
  PropsWorld w;
  GameObject& a = w.engine().createObject("Flash");
  EXPECT_FLOAT_EQ(a.addComponent<SelfDestroy>().m_time, 1.f);
  GameObject& b = w.engine().createObject("Shell");
  EXPECT_FLOAT_EQ(b.addComponent<DestroyObject>().Time, 0.f);
  // A Ref turns false once its object is destroyed, where the plain references a and b would be
  // left dangling.
  Ref<GameObject> flash(a), shell(b);
  w.frames(1);
  EXPECT_FALSE(shell) << "at the end of its first frame";
  EXPECT_TRUE(flash);
  // 1 + 54 frames come to about 0.92 seconds, and the 9 below bring it to about 1.07, so the flash
  // must go between the two checks.
  w.seconds(0.9f);
  EXPECT_TRUE(flash);
  w.seconds(0.15f);
  EXPECT_FALSE(flash);
}

TEST(PropsRotator, TurnsAFullCircleIn360Over70SecondsWhateverTheFrameRate) {
  for (const float step : {1.f / 30.f, 1.f / 144.f}) {
    PropsWorld w;
    GameObject& o = w.engine().createObject("Pickup");
    Rotator& r = o.addComponent<Rotator>();
    EXPECT_FLOAT_EQ(r.RotationSpeed, 70.f);
    // A quarter turn at 70 degrees a second takes about 1.29 seconds: 39 frames at 30 a second,
    // 185 at 144. Rounding to whole frames leaves a small error, which the tolerance on f.x
    // absorbs.
    const int frames = static_cast<int>(std::lround(90.f / 70.f / step));
    for (int i = 0; i < frames + 1; ++i) w.engine().step(step);  // the first frame only starts
    const glm::vec3 f = o.transform().forward();
    EXPECT_NEAR(f.x, 1.f, 0.02f) << "a quarter turn about up, step " << step;
    EXPECT_NEAR(f.y, 0.f, 1e-4f);
  }
}

// The mission scene places the spinner on each cover marker: the marker the soldier heads for
// shows a tile turning at the Rotator's speed.
TEST(PropsRotator, TheCoverMarkerInPlayCarriesATurningBeacon) {
  test::MissionGame m;
  m.start(1);
  m.frames(1);
  GameObject* cover = m.objective().target.get();
  ASSERT_NE(cover, nullptr);
  ASSERT_TRUE(cover->activeInHierarchy());
  Transform* beacon = cover->transform().findChild("Beacon");
  ASSERT_NE(beacon, nullptr);
  auto* spinner = beacon->gameObject().getComponent<Rotator>();
  ASSERT_NE(spinner, nullptr);
  const glm::vec3 before = beacon->forward();
  // Reads the speed from the component, so the wait still makes a quarter turn if the speed is
  // changed.
  m.seconds(90.f / spinner->RotationSpeed);
  EXPECT_NEAR(glm::dot(before, beacon->forward()), 0.f, 0.05f) << "a quarter turn";
}

TEST(PropsAlly, BringsInTheChosenSoldierAndMendsAChoiceWithoutOne) {
  // With three allies, 0 and 2 pick their own soldier, while 7 is past the end and falls back to
  // ally 0.
  for (const auto& [stored, expected] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{7, 0}}) {
    PropsWorld w;
    w.game().settings().setInt("SelectedPlayed", stored);
    GameObject& holder = w.engine().createObject("Allies");
    ActivateAllySoldier& activate = holder.addComponent<ActivateAllySoldier>();
    for (int i = 0; i < 3; ++i) {
      GameObject& ally = w.engine().createObject("Ally" + std::to_string(i), &holder.transform());
      // All start inactive, so the one found active must have been switched on by the component.
      ally.setActive(false);
      activate.AllyManager.emplace_back(ally);
    }
    w.frames(1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(activate.AllyManager[static_cast<std::size_t>(i)]->activeSelf(), i == expected)
          << "stored " << stored;
    }
    // Works both ways: the message must appear for 7 and must be absent for the valid choices.
    EXPECT_EQ(w.game().log().contains("SelectedPlayed 7 has no ally soldier; using ally 0"),
              stored == 7);
  }
}

TEST(PropsGun, EquipsTheChosenGunOnEveryActivationAndFreezesTheAnimationOnLeaving) {
  test::MissionGame m;
  m.settings().setInt("GunSelected", 1);
  m.load(1);
  GameObject& player = *m.gamePlay().player;
  auto* inventory = player.getComponent<kit::Inventory>();
  ASSERT_NE(player.getComponent<EnablePlayerGun>(), nullptr);
  EXPECT_EQ(inventory->equippedIndex(), 0);
  // No frame is stepped from here on, so leaving and coming back must take effect inside setActive
  // itself.
  player.setActive(false);
  EXPECT_FALSE(player.getComponent<Animator>()->enabled());
  // The setting counts guns from 1 and the inventory from 0, so 4 is expected at index 3. It is
  // changed while the player is inactive, so only the new activation can pick it up.
  m.settings().setInt("GunSelected", 4);
  player.getComponent<Animator>()->setEnabled(true);
  player.setActive(true);
  EXPECT_EQ(inventory->equippedIndex(), 3);
}

}  // namespace
}  // namespace cp
