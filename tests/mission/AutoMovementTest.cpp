#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <optional>

#include "mission/CivilianAutoMovement.h"
#include "mission/PlayerAutoMovement.h"
#include "mission/TargetObjective.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Cover.h"
#include "platform/kit/PlayerInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "state/Game.h"
#include "support/CountingAllocator.h"
#include "support/TempDir.h"

namespace cp {

// Reaches into the walk's private state so a test can put the character exactly on a boundary.
struct AutoMovementTestAccess {
  AutoMovement& m;
  int& pathLength() { return m._pathLength; }
  int& currentPathIndex() { return m._currentPathIndex; }
  glm::vec3& corner(int i) { return m._pathPoints[static_cast<std::size_t>(i)]; }
  glm::vec3& direction() { return m._direction; }
  float speed() const { return m._speed; }
  bool hasCheckedIfReachable() const { return m._hasCheckedIfReachable; }
  std::optional<nav::NavPath>& path() { return m._path; }
  Ref<GameObject>& target() { return m._target; }
  void requestPath() { m.updatePath(); }
  float inDirectionLeft() const { return m._inDirectionLeft; }
};

namespace {

constexpr float kFrame = 1.f / 60.f;

// ---- small levels

nav::NavMesh buildMesh(const nav::NavGeometry& geometry) {
  nav::NavMeshBuildResult built = nav::NavMesh::build(geometry);
  EXPECT_TRUE(built.ok()) << built.error;
  return std::move(*built.mesh);
}

nav::NavGeometry openFloor(float half = 10.f) {
  nav::NavGeometry g;
  g.addFloor(-half, -half, half, half, 0.f);
  return g;
}

// Walls reaching alternately from the two long edges of a corridor floor, so the way from
// (-1, 0, 0) to slalomEnd turns round every wall end: two corners a wall.
float slalomLength(int walls) { return 3.f * static_cast<float>(walls) + 4.f; }
glm::vec3 slalomEnd(int walls) { return {slalomLength(walls) - 3.f, 0.f, 0.f}; }
nav::NavGeometry longSlalom(int walls) {
  nav::NavGeometry g;
  g.addFloor(-2.f, -6.f, slalomLength(walls), 6.f, 0.f);
  for (int i = 0; i < walls; ++i) {
    const float x = 1.f + 3.f * static_cast<float>(i);
    const float z = (i % 2 == 0) ? -2.f : 2.f;
    g.addBox({x, 1.5f, z}, {0.25f, 1.5f, 4.5f}, false);
  }
  return g;
}

// An open floor and, in its middle, a closed ring of walls: a marker inside the ring cannot be
// reached, and the path to it stops at the ring.
constexpr glm::vec3 kRingCenter{5.f, 0.f, 0.f};
nav::NavGeometry floorWithRing() {
  nav::NavGeometry g = openFloor();
  const float x = kRingCenter.x, z = kRingCenter.z, r = 2.5f;
  g.addBox({x, 1.5f, z - r}, {r + 0.25f, 1.5f, 0.25f}, false);
  g.addBox({x, 1.5f, z + r}, {r + 0.25f, 1.5f, 0.25f}, false);
  g.addBox({x - r, 1.5f, z}, {0.25f, 1.5f, r + 0.25f}, false);
  g.addBox({x + r, 1.5f, z}, {0.25f, 1.5f, r + 0.25f}, false);
  return g;
}

// ---- a character on a mesh

class Walk {
 public:
  explicit Walk(const nav::NavGeometry& geometry) : mesh_(buildMesh(geometry)) {
    GameOptions options;
    options.dataDir = dir_.path();
    game_ = std::make_unique<Game>(options);
  }

  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  const nav::NavMesh& mesh() const { return mesh_; }
  GameConstantLocal& constants() { return game_->constants(); }

  GameObject& marker(glm::vec3 at, const char* name = "Marker") {
    GameObject& m = engine().createObject(name);
    m.transform().setPosition(at);
    return m;
  }

  template <class Movement>
  Movement& character(glm::vec3 at, const char* name = "Character") {
    GameObject& c = engine().createObject(name);
    c.transform().setPosition(at);
    c.addComponent<kit::CharacterMotor>();
    c.addComponent<kit::PlayerInput>();
    Movement& movement = c.addComponent<Movement>();
    movement.navMesh = &mesh_;
    return movement;
  }

  // The player's objective, pointing at `marker`.
  TargetObjective& objective(GameObject* marker) {
    if (!objective_)
      objective_ = &engine().createObject("Objective").addComponent<TargetObjective>();
    objective_->target = marker;
    return *objective_;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(kFrame);
  }
  // Steps until the movement goes idle; the frames it took, or -1 past the limit.
  int walkUntilIdle(const AutoMovement& m, float limitSeconds) {
    const int limit = static_cast<int>(limitSeconds / kFrame);
    for (int i = 1; i <= limit; ++i) {
      engine().step(kFrame);
      if (m.mode() == AutoMovement::Mode::none) return i;
    }
    return -1;
  }

 private:
  test::TempDir dir_;
  nav::NavMesh mesh_;
  std::unique_ptr<Game> game_;
  TargetObjective* objective_ = nullptr;
};

kit::CharacterMotor& motorOf(const AutoMovement& m) {
  return *m.gameObject().getComponent<kit::CharacterMotor>();
}
kit::PlayerInput& inputOf(const AutoMovement& m) {
  return *m.gameObject().getComponent<kit::PlayerInput>();
}
float flatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// ---- one frame on a boundary

// The character stands at the origin; the path runs as the case lays it out (complete status),
// and one update of the walk runs. The table is every boundary the walk decides on.
struct BoundaryCase {
  const char* name;
  glm::vec3 target;
  std::vector<glm::vec3> corners;
  int currentIndex;
  // What that one frame must show.
  bool requestsPath;
  std::optional<float> magnitude;  // movement sent with this magnitude; none: no movement
  std::optional<int> indexAfter = std::nullopt;
  bool snapped = false;
  bool bent = false;  // heading bent off the straight line to the next point
  bool inCover = false;
};

class AutoMovementBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(AutoMovementBoundary, OneFrameOnTheBoundary) {
  const BoundaryCase& c = GetParam();
  Walk walk(openFloor());
  GameObject& marker = walk.marker(c.target);
  auto& movement = walk.character<PlayerAutoMovement>({0.f, 0.f, 0.f});
  walk.objective(&marker);
  movement._targetObjective = walk.engine().find("Objective")->getComponent<TargetObjective>();
  walk.frames(1);  // starts: motor looked up; a frame time for the glide
  movement.SetTargetPosition();
  AutoMovementTestAccess access{movement};
  ASSERT_EQ(access.path()->status(), nav::NavPathStatus::PathComplete);
  access.pathLength() = static_cast<int>(c.corners.size());
  for (std::size_t i = 0; i < c.corners.size(); ++i)
    access.corner(static_cast<int>(i)) = c.corners[i];
  access.currentPathIndex() = c.currentIndex;
  access.direction() = {0.f, 0.f, 0.f};

  kit::CharacterMotor& motor = motorOf(movement);
  if (c.inCover) {
    GameObject& wall = walk.engine().createObject("Wall");
    wall.transform().setPosition({-0.8f, 0.75f, 0.f});
    wall.addComponent<physics::BoxCollider>(glm::vec3(0.4f, 1.5f, 2.f));
    wall.addComponent<kit::Cover>();
    motor.requestImmediateCoverSearch();
    motor.lateUpdate();
    ASSERT_TRUE(motor.inCover());
  }
  motor.transform().setPosition({0.f, 0.f, 0.f});
  const auto requestsBefore = movement.pathRequestCount();
  movement.update();
  // The motor carries out the frame's intention in its late update; what it moved shows what
  // it was told.
  motor.lateUpdate();

  EXPECT_EQ(movement.pathRequestCount() > requestsBefore, c.requestsPath);
  const glm::vec3 velocity = motor.velocity();
  if (c.magnitude) {
    EXPECT_NEAR(glm::length(velocity), motor.speedFor(*c.magnitude), 1e-3f);
  } else if (!c.snapped) {
    // The glide places the character itself; the motor is told nothing.
    EXPECT_EQ(velocity, glm::vec3(0.f));
    EXPECT_FALSE(movement.isMoving());
  }
  if (c.indexAfter) {
    EXPECT_EQ(access.currentPathIndex(), *c.indexAfter);
  }
  if (c.snapped) {
    EXPECT_EQ(movement.transform().position(), c.target);
    EXPECT_EQ(movement.mode(), AutoMovement::Mode::none);
  } else {
    EXPECT_EQ(movement.mode(), AutoMovement::Mode::toPosition);
  }
  if (c.magnitude && *c.magnitude == AutoMovement::kSprintSpeed) {
    const glm::vec3 next = c.currentIndex + 1 < static_cast<int>(c.corners.size())
                               ? c.corners[static_cast<std::size_t>(c.currentIndex + 1)]
                               : c.target;
    const glm::vec3 straight = glm::normalize(glm::vec3(next.x, 0.f, next.z));
    const float along = glm::dot(glm::normalize(velocity), straight);
    if (c.bent) {
      EXPECT_LT(along, 0.999f);
    } else {
      EXPECT_NEAR(along, 1.f, 1e-5f);
    }
  }
}

// Corners at floor height keep the arithmetic exact; the mesh query still finds them on it.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, AutoMovementBoundary,
    ::testing::Values(
        // Arrival: at exactly 0.3 the path is still followed (a sprint), just below it the
        // final approach walks.
        BoundaryCase{
            "ArrivalAtExactly03Follows", {0.3f, 0, 0}, {{0, 0, 0}, {0.3f, 0, 0}}, 0, false, 2.f},
        BoundaryCase{"Below03WalksTheFinalApproach",
                     {0.29f, 0, 0},
                     {{0, 0, 0}, {0.29f, 0, 0}},
                     0,
                     false,
                     0.5f},
        // Cover approach: at exactly 0.2 it still walks; below it the glide sends nothing.
        BoundaryCase{"CoverApproachAtExactly02Walks",
                     {0.2f, 0, 0},
                     {{0, 0, 0}, {0.2f, 0, 0}},
                     0,
                     false,
                     0.5f},
        BoundaryCase{"FinalApproachInCoverRuns",
                     {0.25f, 0, 0},
                     {{0, 0, 0}, {0.25f, 0, 0}},
                     0,
                     false,
                     1.f,
                     std::nullopt,
                     false,
                     false,
                     true},
        BoundaryCase{
            "Below02Glides", {0.19f, 0, 0}, {{0, 0, 0}, {0.19f, 0, 0}}, 0, false, std::nullopt},
        // Snap at exactly 0.03, even with the marker a long way above.
        BoundaryCase{"SnapAtExactly003",
                     {0.03f, 0, 0},
                     {{0, 0, 0}, {0.03f, 0, 0}},
                     0,
                     false,
                     std::nullopt,
                     std::nullopt,
                     true},
        BoundaryCase{"SnapUsesTheFlatDistance",
                     {0.f, 0.4f, 0.03f},
                     {{0, 0, 0}, {0, 0.4f, 0.03f}},
                     0,
                     false,
                     std::nullopt,
                     std::nullopt,
                     true},
        BoundaryCase{"JustOutsideTheSnapGlides",
                     {0.031f, 0, 0},
                     {{0, 0, 0}, {0.031f, 0, 0}},
                     0,
                     false,
                     std::nullopt},
        // Off the path by exactly 0.5 requests a path; just inside it does not.
        BoundaryCase{"OffPathAtExactly05Requests",
                     {4, 0, -0.5f},
                     {{-1, 0, -0.5f}, {4, 0, -0.5f}},
                     0,
                     true,
                     2.f,
                     std::nullopt,
                     false,
                     true},
        BoundaryCase{"OffPathJustInside05Keeps",
                     {4, 0, -0.49f},
                     {{-1, 0, -0.49f}, {4, 0, -0.49f}},
                     0,
                     false,
                     2.f,
                     0,
                     false,
                     true},
        // The final leg (last corner passed) measures the line from it to the marker.
        BoundaryCase{"FinalLegOnTheLineRequestsNothing", {3, 0, 0}, {{-1, 0, 0}}, 0, false, 2.f},
        BoundaryCase{"FinalLegOffTheLineRequests",
                     {3, 0, 0.6f},
                     {{-3, 0, 0.6f}},
                     0,
                     true,
                     2.f,
                     std::nullopt,
                     false,
                     true},
        // Corner reached: at exactly 0.2 not yet; at 0.07 passed at once though the turn test
        // would refuse; between them the turn test decides, passing at exactly 0.1.
        BoundaryCase{"CornerAtExactly02NotReached",
                     {5, 0, 5},
                     {{-1, 0, 0}, {0.2f, 0, 0}, {5, 0, 5}},
                     0,
                     false,
                     2.f,
                     0},
        BoundaryCase{"CornerAtExactly007PassedAtOnce",
                     {5, 0, 5},
                     {{-1, 0, 0}, {0.07f, 0, 0}, {5, 0, 5}},
                     0,
                     false,
                     2.f,
                     1},
        BoundaryCase{"TurnTestAtExactly01Passes",
                     {1, 0, 5},
                     {{-1, 0, 0}, {0.1f, 0, 0}, {1, 0, 5}},
                     0,
                     false,
                     2.f,
                     1},
        BoundaryCase{"TurnTestAbove01Waits",
                     {2, 0, 5},
                     {{-1, 0, 0}, {0.1f, 0, 0}, {2, 0, 5}},
                     0,
                     false,
                     2.f,
                     0},
        BoundaryCase{"LastCornerReachedPassesWithoutTurnTest",
                     {0.5f, 0, 3},
                     {{-1, 0, 0}, {0.1f, 0, 0}},
                     0,
                     false,
                     2.f,
                     1},
        // Path correction: exactly 0.12 off does not bend the heading; 0.13 does.
        BoundaryCase{"CorrectionAtExactly012Straight",
                     {4, 0, -0.12f},
                     {{-1, 0, -0.12f}, {4, 0, -0.12f}},
                     0,
                     false,
                     2.f,
                     0,
                     false,
                     false},
        BoundaryCase{"CorrectionBeyond012Bends",
                     {4, 0, -0.13f},
                     {{-1, 0, -0.13f}, {4, 0, -0.13f}},
                     0,
                     false,
                     2.f,
                     0,
                     false,
                     true},
        // An index past the corners requests a path at once.
        BoundaryCase{
            "IndexPastTheCornersRequests", {4, 0, 0}, {{0, 0, 0}, {4, 0, 0}}, 2, true, 2.f}),
    [](const auto& info) { return info.param.name; });

// ---- whole walks

// Sends the player to a marker through the objective, as the mission loop does.
PlayerAutoMovement& playerWalkingTo(Walk& walk, glm::vec3 from, GameObject& marker) {
  auto& player = walk.character<PlayerAutoMovement>(from, "Player");
  player._targetObjective = &walk.objective(&marker);
  walk.frames(1);
  player.SetTargetPosition();
  return player;
}

TEST(PlayerAutoMovement, RunsToTheMarkerAndStandsOnIt) {
  Walk walk(floorWithRing());
  GameObject& marker = walk.marker({-2.f, 0.f, 7.f});
  walk.constants().OnliFireWhenPlayerIsNotMoving = true;
  auto& player = playerWalkingTo(walk, {8.f, 0.f, -7.f}, marker);
  EXPECT_EQ(player.mode(), AutoMovement::Mode::toPosition);
  EXPECT_EQ(AutoMovementTestAccess{player}.speed(), AutoMovement::kSprintSpeed);
  EXPECT_EQ(player.pathRequestCount(), 1u);

  walk.frames(1);
  EXPECT_TRUE(player.isMoving());
  EXPECT_FALSE(walk.constants().OnliFireWhenPlayerIsNotMoving);
  EXPECT_TRUE(inputOf(player).followHeading);

  // The way bends round the ring; the stop is reported when the glide begins, before the snap.
  bool stoppedBeforeSnap = false;
  const int limit = static_cast<int>(30.f / kFrame);
  int frame = 0;
  for (; frame < limit && player.mode() != AutoMovement::Mode::none; ++frame) {
    walk.frames(1);
    if (player.mode() != AutoMovement::Mode::none &&
        walk.constants().OnliFireWhenPlayerIsNotMoving) {
      stoppedBeforeSnap = true;
      EXPECT_LT(flatDistance(player.transform().position(), marker.transform().position()),
                AutoMovement::kCoverApproachDistance);
    }
  }
  ASSERT_LT(frame, limit) << "never arrived";
  EXPECT_TRUE(stoppedBeforeSnap);
  EXPECT_EQ(player.transform().position(), marker.transform().position());
  EXPECT_TRUE(walk.constants().OnliFireWhenPlayerIsNotMoving);
  EXPECT_FALSE(inputOf(player).followHeading);
  // A normal walk requests its path once; the triggers are for drift, obstacles and ends.
  EXPECT_LE(player.pathRequestCount(), 2u);

  // Standing on it, the same marker again changes nothing.
  player.SetTargetPosition();
  EXPECT_EQ(player.mode(), AutoMovement::Mode::none);
  EXPECT_LE(player.pathRequestCount(), 2u);
  walk.frames(10);
  EXPECT_EQ(player.transform().position(), marker.transform().position());
}

TEST(PlayerAutoMovement, SetTargetPositionAdoptsOnlyANewMarker) {
  Walk walk(openFloor());
  GameObject& first = walk.marker({4.f, 0.f, 0.f}, "First");
  auto& player = walk.character<PlayerAutoMovement>({-4.f, 0.f, 0.f}, "Player");
  TargetObjective& objective = walk.objective(&first);
  walk.frames(1);
  EXPECT_EQ(player.mode(), AutoMovement::Mode::none);
  player._targetObjective = &objective;

  player.SetTargetPosition();
  AutoMovementTestAccess access{player};
  EXPECT_EQ(access.target().get(), &first);
  EXPECT_EQ(player.pathRequestCount(), 1u);
  player.SetTargetPosition();  // the objective has not advanced
  EXPECT_EQ(player.pathRequestCount(), 1u);

  // A destination within the re-target distance of the marker asks for no path, yet the walk
  // and its sprint are on; one further away moves the marker and asks.
  player.ToSprintTo(first.transform().position() + glm::vec3(0.f, 0.f, 0.29f));
  EXPECT_EQ(player.pathRequestCount(), 1u);
  EXPECT_EQ(first.transform().position(), glm::vec3(4.f, 0.f, 0.f));
  player.ToSprintTo({4.f, 0.f, 2.f});
  EXPECT_EQ(player.pathRequestCount(), 2u);
  EXPECT_EQ(first.transform().position(), glm::vec3(4.f, 0.f, 2.f));

  GameObject& second = walk.marker({-4.f, 0.f, 6.f}, "Second");
  objective.target = &second;
  player.SetTargetPosition();
  EXPECT_EQ(access.target().get(), &second);
  EXPECT_EQ(player.pathRequestCount(), 3u);
  EXPECT_EQ(player.mode(), AutoMovement::Mode::toPosition);
}

TEST(AutoMovement, PathOfMoreThan64CornersKeepsTheFirst64AndStillArrives) {
  Walk walk(longSlalom(34));
  const glm::vec3 goal = slalomEnd(34);
  GameObject& marker = walk.marker(goal);
  auto& player = playerWalkingTo(walk, {-1.f, 0.f, 0.f}, marker);
  AutoMovementTestAccess access{player};
  ASSERT_GT(access.path()->cornerCount(), AutoMovement::kCornerBufferSize);
  EXPECT_EQ(access.pathLength(), AutoMovement::kCornerBufferSize);
  // Beyond the buffer the corners are the path's own, untouched by the copy.
  EXPECT_EQ(access.corner(63), access.path()->corner(63));

  EXPECT_GT(walk.walkUntilIdle(player, 240.f), 0) << "never arrived";
  EXPECT_EQ(player.transform().position(), goal);
}

TEST(AutoMovement, PartialTwoCornerPathIsWalkedNotSprinted) {
  Walk walk(floorWithRing());
  GameObject& marker = walk.marker(kRingCenter);
  auto& player = playerWalkingTo(walk, {0.f, 0.f, 0.f}, marker);
  AutoMovementTestAccess access{player};
  ASSERT_EQ(access.path()->status(), nav::NavPathStatus::PathPartial);
  ASSERT_EQ(access.pathLength(), 2);
  kit::CharacterMotor& motor = motorOf(player);
  for (int i = 0; i < 30; ++i) {
    walk.frames(1);
    ASSERT_TRUE(player.isMoving());
    ASSERT_NEAR(glm::length(motor.velocity()), motor.speedFor(AutoMovement::kWalkSpeed), 1e-3f)
        << "frame " << i;
  }
}

TEST(AutoMovement, DeathWhileMovingLeavesTheMovingStateAsItWas) {
  Walk walk(openFloor());
  GameObject& marker = walk.marker({6.f, 0.f, 6.f});
  auto& player = playerWalkingTo(walk, {-6.f, 0.f, -6.f}, marker);
  walk.frames(20);
  ASSERT_TRUE(player.isMoving());
  const glm::vec3 where = player.transform().position();

  motorOf(player).die();
  walk.frames(5);
  EXPECT_EQ(player.mode(), AutoMovement::Mode::none);
  EXPECT_FALSE(player.isMoving());
  EXPECT_TRUE(inputOf(player).followHeading);
  EXPECT_FALSE(walk.constants().OnliFireWhenPlayerIsNotMoving);
  EXPECT_LT(glm::distance(player.transform().position(), where), 0.2f);

  // Revived, the component stays idle until it is sent again.
  motorOf(player).revive();
  walk.frames(5);
  EXPECT_EQ(player.mode(), AutoMovement::Mode::none);
}

TEST(PlayerAutoMovement, ResumedAfterARevivalTheRunEndsOnItsMarkerWithTheGateOpen) {
  Walk walk(openFloor());
  GameObject& marker = walk.marker({6.f, 0.f, 6.f});
  auto& player = playerWalkingTo(walk, {-6.f, 0.f, -6.f}, marker);
  walk.frames(20);
  motorOf(player).die();
  walk.frames(2);
  motorOf(player).revive();
  player.resumeWalk();
  walk.frames(2);
  EXPECT_TRUE(player.isMoving());
  EXPECT_FALSE(walk.constants().OnliFireWhenPlayerIsNotMoving) << "enemies hold fire on the run";
  walk.frames(60 * 15);
  EXPECT_EQ(player.mode(), AutoMovement::Mode::none);
  EXPECT_LT(glm::distance(player.transform().position(), marker.transform().position()), 0.05f);
  EXPECT_TRUE(walk.constants().OnliFireWhenPlayerIsNotMoving);

  // Standing on the marker already, a resume only reopens the gate.
  walk.constants().OnliFireWhenPlayerIsNotMoving = false;
  player.resumeWalk();
  walk.frames(2);
  EXPECT_FALSE(player.isMoving());
  EXPECT_TRUE(walk.constants().OnliFireWhenPlayerIsNotMoving);
}

TEST(CivilianAutoMovement, WalksToItsMarkerAndNeverTouchesTheFireGate) {
  for (const bool gate : {false, true}) {
    SCOPED_TRACE(gate ? "gate open" : "gate shut");
    Walk walk(floorWithRing());
    GameObject& marker = walk.marker({-6.f, 0.f, 6.f});
    walk.constants().OnliFireWhenPlayerIsNotMoving = gate;
    auto& civilian = walk.character<CivilianAutoMovement>({8.f, 0.f, -4.f}, "Civilian");
    civilian._target = &marker;
    // The scene may give the level's mesh to the motor alone.
    civilian.navMesh = nullptr;
    motorOf(civilian).navMesh = &walk.mesh();
    auto& idle = walk.character<CivilianAutoMovement>({8.f, 0.f, 4.f}, "Idle");
    idle._target = &marker;
    walk.frames(1);

    civilian.SetTargetPosition();
    EXPECT_EQ(civilian.mode(), AutoMovement::Mode::toPosition);
    EXPECT_EQ(civilian.pathRequestCount(), 0u) << "the first update requests the path";
    walk.frames(1);
    EXPECT_EQ(civilian.pathRequestCount(), 1u);
    EXPECT_TRUE(civilian.isMoving());

    const int limit = static_cast<int>(30.f / kFrame);
    int frame = 0;
    for (; frame < limit && civilian.mode() != AutoMovement::Mode::none; ++frame) {
      walk.frames(1);
      ASSERT_EQ(walk.constants().OnliFireWhenPlayerIsNotMoving, gate);
      ASSERT_FALSE(inputOf(civilian).followHeading);
    }
    ASSERT_LT(frame, limit) << "never arrived";
    EXPECT_EQ(civilian.transform().position(), marker.transform().position());
    EXPECT_EQ(walk.constants().OnliFireWhenPlayerIsNotMoving, gate);

    // Never sent, the other stays put and asks for nothing.
    EXPECT_EQ(idle.mode(), AutoMovement::Mode::none);
    EXPECT_EQ(idle.pathRequestCount(), 0u);
    EXPECT_EQ(idle.transform().position(), glm::vec3(8.f, 0.f, 4.f));
  }
}

TEST(AutoMovement, AFrameOfWalkingAllocatesNothing) {
  Walk walk(longSlalom(8));
  GameObject& marker = walk.marker(slalomEnd(8));
  auto& player = playerWalkingTo(walk, {-1.f, 0.f, 0.f}, marker);
  player.DebugPath = true;
  player.DebugDestination = true;
  walk.frames(2);
  // Run the walk's own update by hand, so only its allocations are counted.
  player.setEnabled(false);
  std::size_t allocations = 0;
  int moving = 0;
  for (int i = 0; i < 600 && player.mode() != AutoMovement::Mode::none; ++i) {
    {
      test::ThreadAllocationCounter counter;
      player.update();
      allocations += counter.count();
    }
    moving += player.isMoving() ? 1 : 0;
    walk.frames(1);
  }
  EXPECT_GT(moving, 100);
  EXPECT_GT(player.pathRequestCount(), 0u);
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(player.debugLineCount(), 0);
}

}  // namespace
}  // namespace cp
