#include <gtest/gtest.h>

#include "mission/LevelCatalogue.h"
#include "mission/LevelGeometry.h"
#include "mission/LevelRoute.h"
#include "platform/nav/NavMesh.h"
#include "state/Game.h"

namespace cp {
namespace {

nav::NavMesh meshOf(const LevelFile& level, const Arena& arena) {
  nav::NavMeshBuildResult built =
      nav::NavMesh::build(LevelGeometry::navGeometry(level, arena, glm::vec3(0.f)));
  if (!built) throw std::runtime_error(built.error);
  return std::move(*built.mesh);
}

const LevelCatalogue& catalogue() {
  static const auto loaded = LevelCatalogue::load(GameOptions::defaultContentDir());
  return *loaded;
}

// Every level can be played: each cover is reached from the one before along the mesh, every
// enemy stands on it, every rusher's run and every prisoner's way out exist.
TEST(LevelRoute, EveryLevelCanBePlayedOnItsMesh) {
  for (int n = 1; n <= catalogue().levelCount(); ++n) {
    const LevelFile& level = catalogue().level(n);
    const nav::NavMesh mesh = meshOf(level, catalogue().arenaOf(level));
    const LevelRoute route = LevelRoute::walk(level, mesh, glm::vec3(0.f));
    EXPECT_TRUE(route) << "level " << n << ": " << route.field << ": " << route.reason;
    float straight = 0.f;
    glm::vec3 from = level.start.position;
    for (const auto& s : level.steps) {
      straight += glm::length(s.marker.position - from);
      from = s.marker.position;
    }
    EXPECT_GE(route.length, straight * 0.98f) << "level " << n << ": a path is never shorter";
  }
}

TEST(LevelRoute, NamesTheFirstThingThatCannotBePlayed) {
  const LevelFile original = catalogue().level(8);
  const Arena& arena = catalogue().arenaOf(original);

  // A cover walled in: a box round the second marker.
  LevelFile walled = original;
  const glm::vec3 m = walled.steps[1].marker.position;
  walled.steps[0].cover.push_back({m + glm::vec3(0.f, 1.f, 3.f), {8.f, 2.f, 0.5f}});
  walled.steps[0].cover.push_back({m + glm::vec3(0.f, 1.f, -3.f), {8.f, 2.f, 0.5f}});
  walled.steps[0].cover.push_back({m + glm::vec3(3.f, 1.f, 0.f), {0.5f, 2.f, 8.f}});
  walled.steps[0].cover.push_back({m + glm::vec3(-3.f, 1.f, 0.f), {0.5f, 2.f, 8.f}});
  LevelRoute route = LevelRoute::walk(walled, meshOf(walled, arena), glm::vec3(0.f));
  EXPECT_EQ(route.field, "steps[1].marker.position");
  EXPECT_EQ(route.reason, "no path to this cover from steps[0]");

  // An enemy on top of a wall, where no one walks.
  LevelFile perched = original;
  perched.waves[1][0].pose.position = {0.f, 20.f, 40.f};
  route = LevelRoute::walk(perched, meshOf(perched, arena), glm::vec3(0.f));
  EXPECT_EQ(route.field, "waves[1][0].position");
  EXPECT_EQ(route.reason, "off the navigation mesh");
}

// The partner's advance on the overwatch levels is held to the mesh spot by spot: each spot on
// it, each reached from the one before.
TEST(LevelRoute, TheAllysRouteIsWalkedSpotBySpot) {
  const LevelFile original = catalogue().level(9);
  const Arena& arena = catalogue().arenaOf(original);
  ASSERT_EQ(original.ally.route.size(), 3u);

  LevelFile walled = original;
  const glm::vec3 s = walled.ally.route[1].pose.position;
  walled.steps[0].cover.push_back({s + glm::vec3(0.f, 1.f, 3.f), {8.f, 2.f, 0.5f}});
  walled.steps[0].cover.push_back({s + glm::vec3(0.f, 1.f, -3.f), {8.f, 2.f, 0.5f}});
  walled.steps[0].cover.push_back({s + glm::vec3(3.f, 1.f, 0.f), {0.5f, 2.f, 8.f}});
  walled.steps[0].cover.push_back({s + glm::vec3(-3.f, 1.f, 0.f), {0.5f, 2.f, 8.f}});
  LevelRoute route = LevelRoute::walk(walled, meshOf(walled, arena), glm::vec3(0.f));
  EXPECT_EQ(route.field, "ally.route[1].position");
  EXPECT_EQ(route.reason, "no path to it from ally.route[0]");

  LevelFile perched = original;
  perched.ally.route[2].pose.position = {0.f, 20.f, 40.f};
  route = LevelRoute::walk(perched, meshOf(perched, arena), glm::vec3(0.f));
  EXPECT_EQ(route.field, "ally.route[2].position");
  EXPECT_EQ(route.reason, "off the navigation mesh");
}

}  // namespace
}  // namespace cp
