/*
 * Checks the point and ray queries of a built mesh on a floor with one wall. The NavQuery fixture
 * first measures where the mesh really ends, and its tests then probe at small distances from that
 * border. The ray table builds the same level for each case and states only whether the way is
 * blocked.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTestLevels.h"

namespace cp::nav {
namespace {

using test::buildOrFail;

class NavQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    // The border is measured because cell rounding shifts it from the floor edge less the agent
    // radius. The search starts 2 outside the floor, so a radius of 3 leaves about 1 for that
    // inset.
    const auto edge = mesh.nearestPoint({0, 0, test::kFloorHalf + 2}, 3.0f);
    ASSERT_TRUE(edge.has_value());
    edgeZ = edge->z;
  }

  // Built with the fixture object, so it is ready before SetUp runs, and every test gets its own.
  const NavMesh mesh = buildOrFail(test::floorWithWall());
  float edgeZ = 0.0f;  // where the mesh ends towards +z, at x = 0
};

TEST_F(NavQuery, OnMeshWithinTheRadiusOfTheEdgeOnly) {
  EXPECT_TRUE(mesh.isOnMesh({0, 0, 0.5f * edgeZ}));
  EXPECT_TRUE(mesh.isOnMesh({0, 0, edgeZ}));
  // Together with the next line this puts the default radius between 0.1 and 0.5; the last two
  // checks show that a given radius replaces it.
  EXPECT_TRUE(mesh.isOnMesh({0, 0, edgeZ + 0.1f}));
  EXPECT_FALSE(mesh.isOnMesh({0, 0, edgeZ + 0.5f}));
  EXPECT_TRUE(mesh.isOnMesh({0, 0, edgeZ + 0.5f}, 0.6f));
  EXPECT_FALSE(mesh.isOnMesh({0, 0, edgeZ + 0.1f}, 0.05f));
}

TEST_F(NavQuery, OnMeshAcceptsFloorAndMeshHeightButNotFarAbove) {
  const glm::vec3 open{-5, 0, -7};
  EXPECT_TRUE(mesh.isOnMesh(open));
  EXPECT_TRUE(mesh.isOnMesh(*mesh.nearestPoint(open)));
  // The height tolerance is separate from the small sideways radius: 0.6 up is still accepted, 1.5
  // up or 1.0 down is not.
  EXPECT_TRUE(mesh.isOnMesh(open + glm::vec3(0, 0.6f, 0)));
  EXPECT_FALSE(mesh.isOnMesh(open + glm::vec3(0, 1.5f, 0)));
  EXPECT_FALSE(mesh.isOnMesh(open - glm::vec3(0, 1.0f, 0)));
}

TEST_F(NavQuery, InsideTheWallIsOffTheMesh) {
  EXPECT_FALSE(mesh.isOnMesh({0, 0, 0}));
  EXPECT_FALSE(mesh.isOnMesh(test::kWallCenter));
}

struct RayCase {
  const char* name;
  glm::vec3 from, to;
  bool blocked;
};

class NavRaycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(NavRaycast, ReportsWhetherAMeshEdgeStandsInTheWay) {
  const NavMesh mesh = buildOrFail(test::floorWithWall());
  const RayCase& c = GetParam();
  EXPECT_EQ(mesh.raycastBlocked(c.from, c.to), c.blocked);
}

// The floor's outer edge blocks just as a wall does, and a start far off the mesh counts as
// blocked although nothing stands between the points. A ray of zero length on the mesh is open.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavRaycast,
    ::testing::Values(RayCase{"AcrossTheWall", {-5, 0, 0}, {5, 0, 0}, true},
                      RayCase{"AcrossTheWallNearItsEnd", {-5, 0, 3.5f}, {5, 0, 3.5f}, true},
                      RayCase{"OpenFloorPastTheWall", {-5, 0, -7}, {5, 0, -7}, false},
                      RayCase{"ShortStepOnOpenFloor", {-5, 0, -7}, {-4.5f, 0, -7}, false},
                      RayCase{"HeightOfTheEndIsIgnored", {-5, 0, -7}, {5, 2.0f, -7}, false},
                      RayCase{"IntoTheWall", {-5, 0, 0}, {-0.4f, 0, 0}, true},
                      RayCase{"OffTheFloorEdge", {0, 0, 8}, {0, 0, 12}, true},
                      RayCase{"StartFarOffTheMesh", {0, 0, 13}, {0, 0, 5}, true},
                      RayCase{"ZeroLength", {-5, 0, -7}, {-5, 0, -7}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(NavQuery, NearestPointHonoursItsRadius) {
  const glm::vec3 beyond{0, 0, edgeZ + 1.0f};
  // The point is 1.0 from the border, so 0.9 falls short and 1.1 reaches it, even with the mesh
  // slightly above the floor.
  EXPECT_FALSE(mesh.nearestPoint(beyond, 0.9f).has_value());
  const auto near = mesh.nearestPoint(beyond, 1.1f);
  ASSERT_TRUE(near.has_value());
  EXPECT_NEAR(near->z, edgeZ, 1e-3f);
  EXPECT_FALSE(mesh.nearestPoint(beyond, 0.0f).has_value());
  EXPECT_FALSE(mesh.nearestPoint({NAN, 0, 0}).has_value());
}

}  // namespace
}  // namespace cp::nav
