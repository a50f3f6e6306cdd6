/*
 * Checks the paths a mesh computes: their status, their corners, and where they start and end. A
 * request writes into a NavPath owned by the caller, which can be used again and then holds only
 * the newest result. A partial path counts as success for calculatePath, so callers must read the
 * status to learn whether the goal is reached. Ends slightly off the mesh are snapped onto it,
 * while ends too far away make the path invalid and empty.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

#include "platform/nav/Geometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTestLevels.h"

namespace cp::nav {
namespace {

using test::buildOrFail;

// Height is left out because path corners lie on the mesh, which floats a little above the floor.
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(flat(a - b)); }

TEST(NavPath, GoesRoundAWallWithoutCuttingThroughIt) {
  const NavMesh mesh = buildOrFail(test::floorWithWall());
  const glm::vec3 from{-5, 0, 0}, to{5, 0, 0};
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath(from, to, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathComplete);

  const int count = path.cornerCount();
  // Start, end and at least one bend: two corners would mean a straight line through the wall.
  ASSERT_GE(count, 3);
  EXPECT_LT(flatDistance(path.corner(0), from), 1e-3f);
  EXPECT_LT(flatDistance(path.corner(count - 1), to), 1e-3f);
  const glm::vec3 lo = test::kWallCenter - test::kWallHalf;
  const glm::vec3 hi = test::kWallCenter + test::kWallHalf;
  for (int i = 0; i + 1 < count; ++i) {
    EXPECT_FALSE(test::segmentCrossesRect(path.corner(i), path.corner(i + 1), lo, hi))
        << "segment " << i << " cuts through the wall";
  }
  // Round the end of the wall, at a radius or so beyond it.
  bool passesAnEnd = false;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 c = path.corner(i);
    EXPECT_LE(c.y, 2 * mesh.settings().cellHeight) << "corner " << i << " left the floor";
    // A corner must be past the wall's end but less than 1.5 past it, so neither a cut through the
    // wall nor a wide detour is accepted.
    passesAnEnd |= std::abs(c.z) > test::kWallHalf.z && std::abs(c.z) < test::kWallHalf.z + 1.5f;
  }
  EXPECT_TRUE(passesAnEnd);
}

TEST(NavPath, OpenFloorIsAStraightLineOfTwoCorners) {
  const NavMesh mesh = buildOrFail(test::openFloor());
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath({-5, 0, -5}, {6, 0, 4}, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathComplete);
  EXPECT_EQ(path.cornerCount(), 2);
}

struct UnreachableCase {
  const char* name;
  glm::vec3 goal;
};

class UnreachableGoal : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(UnreachableGoal, GivesAPartialPathEndingShortOfTheGoal) {
  const NavMesh mesh = buildOrFail(test::levelWithUnreachableSpots());
  const glm::vec3 goal = GetParam().goal;
  // Were the goal off the mesh, the path could fail or be snapped for that reason, and the test
  // would say nothing about connection.
  ASSERT_TRUE(mesh.isOnMesh(goal)) << "the goal itself must lie on the mesh";
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath({-5, 0, -6}, goal, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathPartial);
  ASSERT_GE(path.cornerCount(), 2);
  const glm::vec3 last = path.corner(path.cornerCount() - 1);
  EXPECT_GT(flatDistance(last, goal), 2.0f);
  // end() is where the path really stops, not the goal that was asked for.
  EXPECT_EQ(path.end(), last);
  EXPECT_TRUE(mesh.isOnMesh(last));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreachableGoal,
                         ::testing::Values(UnreachableCase{"OnASeparateIsland",
                                                           test::kIslandCenter},
                                           UnreachableCase{"InsideAClosedRing", test::kRingCenter}),
                         [](const auto& info) { return info.param.name; });

struct OffMeshCase {
  const char* name;
  glm::vec3 from, to;
};

class EndOffTheMesh : public ::testing::TestWithParam<OffMeshCase> {};

TEST_P(EndOffTheMesh, MakesThePathInvalidWithNoCorners) {
  const NavMesh mesh = buildOrFail(test::openFloor());
  NavPath path;
  // A good path first, so the test also sees that the old corners do not linger.
  ASSERT_TRUE(mesh.calculatePath({-5, 0, 0}, {5, 0, 0}, path));
  ASSERT_GT(path.cornerCount(), 0);

  const OffMeshCase& c = GetParam();
  EXPECT_FALSE(mesh.calculatePath(c.from, c.to, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathInvalid);
  EXPECT_EQ(path.cornerCount(), 0);
  std::array<glm::vec3, 4> buffer{};
  // The buffer has room, so a count of 0 comes from the path and not from a lack of space.
  EXPECT_EQ(path.getCorners(buffer.data(), static_cast<int>(buffer.size())), 0);
}

// The mesh edge sits near 9.4 (floor edge 10, less the agent radius).
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOffTheMesh,
    ::testing::Values(OffMeshCase{"GoalBeyondTheEdge", {0, 0, 0}, {0, 0, 14}},
                      OffMeshCase{"StartBeyondTheEdge", {-14, 0, 0}, {0, 0, 0}},
                      OffMeshCase{"GoalHighAboveTheFloor", {0, 0, 0}, {2, 3.5f, 2}},
                      OffMeshCase{"GoalNaN", {0, 0, 0}, {NAN, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(NavPath, EndsWithinThreeOfTheMeshAreMovedOntoIt) {
  const NavMesh mesh = buildOrFail(test::openFloor());
  const auto farEdge = mesh.nearestPoint({0, 0, 15}, 10.0f);
  const auto nearEdge = mesh.nearestPoint({0, 0, -15}, 10.0f);
  ASSERT_TRUE(farEdge.has_value() && nearEdge.has_value());
  const float edgeZ = farEdge->z;

  NavPath path;
  // The start is 2.5 outside the border. The goal is 1 outside and 2 up, at most about 2.2 from
  // the mesh, so both are within the snap distance of 3.
  const glm::vec3 from{-3, 0, nearEdge->z - 2.5f}, to{4, 2.0f, edgeZ + 1.0f};
  ASSERT_TRUE(mesh.calculatePath(from, to, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathComplete);
  EXPECT_NEAR(path.start().x, -3.0f, 0.05f);
  EXPECT_NEAR(path.start().z, nearEdge->z, 0.05f);
  EXPECT_NEAR(path.end().x, 4.0f, 0.05f);
  EXPECT_NEAR(path.end().z, edgeZ, 0.05f);
  for (const glm::vec3 end : {path.start(), path.end()}) {
    EXPECT_GT(end.y, 0.0f);
    EXPECT_LE(end.y, 2 * mesh.settings().cellHeight);
  }
  EXPECT_EQ(path.corner(0), path.start());
  // The points asked for are kept unsnapped beside the snapped ones, so a caller can see how far
  // an end was moved.
  EXPECT_EQ(path.requestedStart(), from);
  EXPECT_EQ(path.requestedEnd(), to);

  // Just past the reach of the snap: no path.
  EXPECT_FALSE(mesh.calculatePath({0, 0, 0}, {0, 0, edgeZ + 3.1f}, path));
}

TEST(NavPath, PointBesideACrateSnapsToTheFloorNotTheCrateTop) {
  // Detour's own nearest search would put this point, inside the crate's footprint at floor
  // level, on the crate top 2.2 above it; the floor 1.6 away is nearer.
  NavGeometry geometry = test::openFloor();
  // The crate covers -2 to 2 in x and z, and its top is at height 2.
  geometry.addBox({0, 1.0f, 0}, {2, 1.0f, 2}, true);
  const NavMesh mesh = buildOrFail(geometry);
  ASSERT_TRUE(mesh.isOnMesh({0, 2.1f, 0})) << "the crate top must be walkable for this test";

  const auto snapped = mesh.nearestPoint({1, 0, 0});
  ASSERT_TRUE(snapped.has_value());
  EXPECT_LT(snapped->y, 0.5f);
  // The snapped point has to leave the footprint, as the floor under the crate is not walkable.
  EXPECT_GE(snapped->x, 2.0f);

  // The same spot at the height of the top stays up there, so the choice depends on distance and
  // does not always favour the floor.
  const auto onTop = mesh.nearestPoint({1, 2.0f, 0});
  ASSERT_TRUE(onTop.has_value());
  EXPECT_GT(onTop->y, 2.0f);

  NavPath path;
  // The goal is inside the crate, yet the path completes, because its end snaps to the floor
  // beside it in the same way.
  ASSERT_TRUE(mesh.calculatePath({6, 0, 0}, {1, 0, 0}, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathComplete);
}

TEST(NavPath, GetCornersCountsAllButWritesOnlyTheBuffer) {
  const NavMesh mesh = buildOrFail(test::slalom());
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath({-9, 0, 0}, {9, 0, 0}, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathComplete);
  const int total = path.cornerCount();
  // The total must also exceed the small buffer used below, or nothing would be cut off.
  ASSERT_GE(total, 8) << "the slalom should bend the path at least at every wall";

  // No corner can have this value, so any slot that still holds it was not written.
  const glm::vec3 guard{-999.0f, -999.0f, -999.0f};
  std::array<glm::vec3, 8> buffer;
  buffer.fill(guard);
  constexpr int kSmall = 3;
  // The return value is the full count, not the number written, so a caller can tell that its
  // buffer was too small.
  EXPECT_EQ(path.getCorners(buffer.data(), kSmall), total);
  for (int i = 0; i < kSmall; ++i) EXPECT_EQ(buffer[i], path.corner(i)) << i;
  for (int i = kSmall; i < static_cast<int>(buffer.size()); ++i) EXPECT_EQ(buffer[i], guard) << i;

  // With size 0 the pointer is not written through, so null is allowed for asking the count alone.
  EXPECT_EQ(path.getCorners(nullptr, 0), total);
  EXPECT_EQ(path.getCorners(buffer.data(), 0), total);
  EXPECT_EQ(buffer[0], path.corner(0));

  // One slot more than the maximum keeps all[total] a valid index even for a path of full length.
  std::array<glm::vec3, NavPath::kMaxCorners + 1> all;
  all.fill(guard);
  EXPECT_EQ(path.getCorners(all.data(), static_cast<int>(all.size())), total);
  for (int i = 0; i < total; ++i) EXPECT_EQ(all[i], path.corner(i)) << i;
  EXPECT_EQ(all[total], guard);
}

TEST(NavPath, ReusedPathHoldsOnlyTheLatestRequest) {
  const NavMesh mesh = buildOrFail(test::levelWithUnreachableSpots());
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath({-5, 0, -6}, test::kIslandCenter, path));
  ASSERT_EQ(path.status(), NavPathStatus::PathPartial);
  // The goal is now on the start's own side, so a partial status or extra corners here would be
  // leftovers of the first request.
  ASSERT_TRUE(mesh.calculatePath({-5, 0, -6}, {-5, 0, -2}, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathComplete);
  EXPECT_EQ(path.cornerCount(), 2);
  EXPECT_LT(flatDistance(path.end(), {-5, 0, -2}), 1e-3f);

  path.clear();
  EXPECT_EQ(path.status(), NavPathStatus::PathInvalid);
  EXPECT_EQ(path.cornerCount(), 0);
}

TEST(NavPath, StatusValuesAreTheOnesCallersStore) {
  // The numbers are fixed because stored values would change their meaning if the enumerators were
  // reordered.
  EXPECT_EQ(static_cast<int>(NavPathStatus::PathComplete), 0);
  EXPECT_EQ(static_cast<int>(NavPathStatus::PathPartial), 1);
  EXPECT_EQ(static_cast<int>(NavPathStatus::PathInvalid), 2);
  EXPECT_EQ(NavPath{}.status(), NavPathStatus::PathInvalid);
}

}  // namespace
}  // namespace cp::nav
