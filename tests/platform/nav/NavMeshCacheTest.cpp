/*
 * Checks a cache with a fixed number of slots that builds meshes on a worker after a request.
 * get() waits for a requested build and gives null for a failed or never requested slot, and
 * owner() keeps the meshes alive after the cache is gone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/nav/NavMeshCache.h"

namespace cp::nav {
namespace {

NavGeometry floor(float size) {
  NavGeometry g;
  g.addFloor(0.f, 0.f, size, size, 0.f);
  return g;
}

TEST(NavMeshCache, BuildsOnRequestOnceAndKeepsTheMeshForTheRun) {
  NavMeshCache cache(3);
  EXPECT_FALSE(cache.requested(1));
  EXPECT_TRUE(cache.ready(1)) << "nothing to wait for";
  EXPECT_EQ(cache.get(1), nullptr);

  cache.request(1, floor(10.f));
  EXPECT_TRUE(cache.requested(1));
  const NavMesh* mesh = cache.get(1);  // waits for the worker
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->isOnMesh({5.f, 0.f, 5.f}));
  EXPECT_TRUE(cache.ready(1));

  cache.request(1, floor(2.f));  // built already: kept as it is
  EXPECT_EQ(cache.get(1), mesh);
  // The point is outside the second floor of size 2, so the first mesh must still be there.
  EXPECT_TRUE(cache.get(1)->isOnMesh({8.f, 0.f, 8.f}));
  EXPECT_EQ(cache.get(0), nullptr) << "the other slots were never asked for";
}

TEST(NavMeshCache, AFailedBuildSaysWhyAndTheMeshesOutliveTheCache) {
  // The raw mesh pointer owns nothing; this handle, declared outside the block, is what keeps it
  // valid.
  std::shared_ptr<const void> owner;
  const NavMesh* mesh = nullptr;
  {
    NavMeshCache cache(2);
    cache.request(0, NavGeometry{});
    cache.request(1, floor(6.f));
    EXPECT_EQ(cache.get(0), nullptr);
    EXPECT_NE(cache.failure(0).find("no geometry"), std::string::npos) << cache.failure(0);
    mesh = cache.get(1);
    owner = cache.owner();
    EXPECT_THROW(cache.request(2, floor(1.f)), std::out_of_range);
  }
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->isOnMesh({3.f, 0.f, 3.f})) << "a scene's objects may still point into it";
}

}  // namespace
}  // namespace cp::nav
