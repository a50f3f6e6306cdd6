/*
 * Builds navigation meshes from small hand-made levels and checks both the refusals and the shape
 * of what comes out. The bad input table spoils one good floor at a time and looks for a telling
 * word in the error. The other tests build valid levels and probe the result with point, ray and
 * path queries, since those show what an agent could do there. The last test follows a mesh
 * through move construction and move assignment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTestLevels.h"

namespace cp::nav {
namespace {

using test::buildOrFail;
using test::openFloor;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BadInputCase {
  const char* name;
  // Receives the open floor and default settings, which build fine by themselves, so the change
  // made here is what causes the error.
  std::function<void(NavGeometry&, NavMeshSettings&)> spoil;
  // A part of the message that names the cause, so a build that fails for another reason does not
  // pass.
  const char* errorMentions;
};

class BadBuildInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadBuildInput, GivesAnErrorInsteadOfAMesh) {
  const BadInputCase& c = GetParam();
  NavGeometry geometry = openFloor();
  NavMeshSettings settings;
  c.spoil(geometry, settings);
  const NavMeshBuildResult result = NavMesh::build(geometry, settings);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.mesh.has_value());
  EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuildInput,
    ::testing::Values(
        BadInputCase{"NoGeometry", [](NavGeometry& g, NavMeshSettings&) { g.clear(); },
                     "no geometry"},
        BadInputCase{"NaNVertex",
                     [](NavGeometry& g, NavMeshSettings&) {
                       // The bad triangle joins the good floor, so the build must refuse the
                       // geometry as a whole and not just drop the triangle.
                       const glm::vec3 v[] = {{0, 0, 0}, {0, kNaN, 1}, {1, 0, 1}};
                       const int i[] = {0, 1, 2};
                       g.addTriangles(v, i);
                     },
                     "not finite"},
        BadInputCase{"InfiniteVertex",
                     [](NavGeometry& g, NavMeshSettings&) {
                       const float inf = std::numeric_limits<float>::infinity();
                       g.addFloor(0, 0, inf, 1, 0);
                     },
                     "not finite"},
        BadInputCase{"IndexOutOfRange",
                     [](NavGeometry& g, NavMeshSettings&) {
                       const glm::vec3 v[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
                       // Three vertices allow indices 0 to 2, so 3 is the first one past the end.
                       const int i[] = {0, 1, 3};
                       g.addTriangles(v, i);
                     },
                     "out of range"},
        BadInputCase{"IndexCountNotWholeTriangles",
                     [](NavGeometry& g, NavMeshSettings&) {
                       const glm::vec3 v[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
                       const int i[] = {0, 1};
                       g.addTriangles(v, i);
                     },
                     "multiple of 3"},
        BadInputCase{"BoxWithNaNCenter",
                     [](NavGeometry& g, NavMeshSettings&) {
                       g.addBox({kNaN, 0, 0}, {1, 1, 1});
                     },
                     "not finite"},
        BadInputCase{"FlatBox",
                     [](NavGeometry& g, NavMeshSettings&) {
                       // The half extent in y is zero, which leaves the box without volume.
                       g.addBox({0, 0, 0}, {1, 0, 1});
                     },
                     "half extents"},
        BadInputCase{"ZeroCellSize", [](NavGeometry&, NavMeshSettings& s) { s.cellSize = 0; },
                     "cellSize"},
        BadInputCase{"NaNCellHeight", [](NavGeometry&, NavMeshSettings& s) { s.cellHeight = kNaN; },
                     "cellHeight"},
        BadInputCase{"NegativeRadius",
                     [](NavGeometry&, NavMeshSettings& s) { s.agentRadius = -0.1f; },
                     "agentRadius"},
        BadInputCase{"VerticalSlopeLimit",
                     [](NavGeometry&, NavMeshSettings& s) { s.maxSlopeDegrees = 90; },
                     "maxSlopeDegrees"},
        BadInputCase{"NoQueryNodes", [](NavGeometry&, NavMeshSettings& s) { s.maxQueryNodes = 0; },
                     "maxQueryNodes"},
        BadInputCase{"CellSizeTooFineForTheLevel",
                     [](NavGeometry&, NavMeshSettings& s) { s.cellSize = 1e-4f; }, "cells"},
        BadInputCase{"FloorWoundUpsideDown",
                     [](NavGeometry& g, NavMeshSettings&) {
                       // Without clearing, the open floor would still give a walkable mesh and the
                       // build would succeed.
                       g.clear();
                       // The edges from the first vertex are (10, 0, 10) and (0, 0, 10); their
                       // cross product has y = -100, so the triangle faces down and is no ground
                       // to stand on.
                       const glm::vec3 v[] = {{-5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
                       const int i[] = {0, 1, 2};
                       g.addTriangles(v, i);
                     },
                     "no walkable area"},
        BadInputCase{"FloorNarrowerThanTheAgent",
                     [](NavGeometry& g, NavMeshSettings&) {
                       g.clear();
                       // The strip is 0.6 wide, and the agent radius is taken off along both long
                       // sides, which leaves nothing.
                       g.addFloor(0, 0, 0.6f, 20, 0);
                     },
                     "no walkable area"}),
    [](const auto& info) { return info.param.name; });

TEST(NavMeshBuild, FloorBecomesAMeshJustAboveItPulledInByTheAgentRadius) {
  const NavMesh mesh = buildOrFail(openFloor());
  EXPECT_GT(mesh.polyCount(), 0);
  EXPECT_NE(mesh.detourNavMesh(), nullptr);

  const auto centre = mesh.nearestPoint({0, 0, 0}, 1.0f);
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 0.0f, 1e-4f);
  EXPECT_NEAR(centre->z, 0.0f, 1e-4f);
  // The surface floats about one cell height over the floor.
  EXPECT_GT(centre->y, 0.0f);
  EXPECT_LE(centre->y, 2 * mesh.settings().cellHeight);

  // The search starts 1 outside the floor, so the nearest point lies on the mesh's border and
  // tells how far that was pulled in.
  const auto edge = mesh.nearestPoint({0, 0, test::kFloorHalf + 1}, 3.0f);
  ASSERT_TRUE(edge.has_value());
  const float inset = test::kFloorHalf - edge->z;
  const float radius = mesh.settings().agentRadius, cell = mesh.settings().cellSize;
  // The border is only as exact as the cell grid, hence bounds in cells around the radius instead
  // of an exact value.
  EXPECT_GE(inset, radius - cell);
  EXPECT_LE(inset, radius + 2 * cell);
}

TEST(NavMeshBuild, BoxesAreSolidNotHollow) {
  // A box taller than the agent: were it a shell of faces, the floor inside would be walkable.
  NavGeometry geometry = openFloor();
  // Centre 1.5 and half height 1.5 make the box reach from the floor to a height of 3.
  geometry.addBox({0, 1.5f, 0}, {2, 1.5f, 2}, false);
  const NavMesh mesh = buildOrFail(geometry);
  EXPECT_FALSE(mesh.isOnMesh({0, 0, 0}));
  EXPECT_FALSE(mesh.isOnMesh({1.5f, 0, -1.5f}));
  EXPECT_TRUE(mesh.isOnMesh({4, 0, 0}));
  const auto outside = mesh.nearestPoint({0.5f, 0, 0}, 3.0f);
  ASSERT_TRUE(outside.has_value());
  // The larger of |x| and |z| is at least 2 just when the point is outside the 4 by 4 footprint,
  // whichever side it was moved to.
  EXPECT_GE(std::max(std::abs(outside->x), std::abs(outside->z)), 2.0f);
}

TEST(NavMeshBuild, BoxTopIsWalkableOnlyWhenAsked) {
  for (const bool walkableTop : {true, false}) {
    NavGeometry geometry = openFloor();
    // The top is at 0.75 + 0.75 = 1.5, the height probed below. The floor under the box must be
    // off the mesh in both rounds.
    geometry.addBox({0, 0.75f, 0}, {2.5f, 0.75f, 2.5f}, walkableTop);
    const NavMesh mesh = buildOrFail(geometry);
    EXPECT_EQ(mesh.isOnMesh({0, 1.5f, 0}), walkableTop) << "walkableTop " << walkableTop;
    EXPECT_FALSE(mesh.isOnMesh({0, 0, 0}));
  }
}

TEST(NavMeshBuild, LowBoxWithinClimbIsAStepUp) {
  NavGeometry geometry = openFloor();
  // The top is at 0.5, low enough for the default climb, so the floor and the top must join into
  // one connected mesh.
  geometry.addBox({4, 0.25f, 0}, {2, 0.25f, 2}, true);
  const NavMesh mesh = buildOrFail(geometry);
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath({-4, 0, 0}, {4, 0.5f, 0}, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathComplete);
  // On the step's top (mesh about 0.7), not on the floor beside it (about 0.2).
  EXPECT_GT(path.end().y, 0.45f);
}

TEST(NavMeshBuild, YawTurnsTheBoxFootprint) {
  // An 8 long wall along z, turned 45 degrees: it then lies along the x = z diagonal.
  const glm::vec3 half{0.25f, 1.5f, 4.0f};
  NavGeometry turned = openFloor();
  turned.addBox({0, 1.5f, 0}, half, std::numbers::pi_v<float> / 4, false);
  const NavMesh turnedMesh = buildOrFail(turned);
  NavGeometry straight = openFloor();
  straight.addBox({0, 1.5f, 0}, half, false);
  const NavMesh straightMesh = buildOrFail(straight);

  // This point is about 2.8 along the diagonal, inside the wall's half length of 4. Its mirror at
  // z = -2 is as far from the centre but square to the wall, so a turn the wrong way would swap
  // the two answers.
  EXPECT_FALSE(turnedMesh.isOnMesh({2, 0, 2}));
  EXPECT_TRUE(turnedMesh.isOnMesh({2, 0, -2}));
  EXPECT_TRUE(turnedMesh.isOnMesh({0, 0, 3.5f}));
  EXPECT_TRUE(straightMesh.isOnMesh({2, 0, 2}));
  // The straight wall reaches z = 4 and covers this point; once turned, its centre line passes
  // about 2.5 away.
  EXPECT_FALSE(straightMesh.isOnMesh({0, 0, 3.5f}));

  EXPECT_TRUE(turnedMesh.raycastBlocked({-3, 0, 3}, {3, 0, -3}));
  // Along this ray x - z stays at 5, so it runs parallel to the turned wall and never meets it.
  EXPECT_FALSE(turnedMesh.raycastBlocked({4, 0, -1}, {1, 0, -4}));
}

TEST(NavMeshBuild, MovedMeshKeepsWorkingAndTheOldOneAnswersSafely) {
  NavMesh original = buildOrFail(test::floorWithWall());
  NavMesh moved = std::move(original);
  NavPath path;
  EXPECT_TRUE(moved.calculatePath({-5, 0, 0}, {5, 0, 0}, path));

  // A moved-from mesh fails every query instead of crashing.
  EXPECT_FALSE(original.calculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status(), NavPathStatus::PathInvalid);
  // No corners are left from the successful path above, even though the failing mesh has no data
  // of its own.
  EXPECT_EQ(path.getCorners(nullptr, 0), 0);
  EXPECT_FALSE(original.isOnMesh({-5, 0, 0}));
  // This line runs past the end of the wall and would be open on the live mesh, so true shows that
  // an empty mesh answers blocked.
  EXPECT_TRUE(original.raycastBlocked({-5, 0, -7}, {5, 0, -7}));
  EXPECT_FALSE(original.nearestPoint({-5, 0, 0}).has_value());
  EXPECT_EQ(original.detourNavMesh(), nullptr);

  NavMesh assigned = buildOrFail(openFloor());
  // The target already holds an open floor with nothing in the way, so the blocked ray below
  // proves that the walled mesh replaced it.
  assigned = std::move(moved);
  EXPECT_TRUE(assigned.raycastBlocked({-5, 0, 0}, {5, 0, 0}));
}

}  // namespace
}  // namespace cp::nav
