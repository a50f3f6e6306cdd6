#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/kit/KitFactory.h"
#include "platform/kit/ObstacleProbe.h"
#include "support/CountingAllocator.h"

namespace cp::kit {
namespace {

// A character at the origin probing half a unit ahead along +z from half a unit up, as the
// auto movement does.
struct Probe {
  Engine engine;
  GameObject* self = nullptr;
  const glm::vec3 origin{0, 0.5f, 0};
  Probe() { self = &buildCivilian(engine, CharacterParams{}); }
  bool free(float length = 0.5f) {
    engine.step(test::kStep);
    return wayIsFree(*self, origin, {0, 0, 1}, length);
  }
};

TEST(ObstacleProbe, AWallWithinTheLengthBlocksOneBeyondItDoesNot) {
  Probe p;
  EXPECT_TRUE(p.free());
  test::wall(p.engine, {0, 1, 1.0f}, {2, 2, 0.2f});  // near face at 0.9
  EXPECT_TRUE(p.free(0.5f));
  EXPECT_FALSE(p.free(1.0f));
}

TEST(ObstacleProbe, OwnCollidersTriggersAndOtherCharactersAreFree) {
  Probe p;
  // Its own capsule surrounds the origin and a child collider sits right ahead.
  GameObject& pack = p.engine.createObject("pack", &p.self->transform());
  pack.transform().setLocalPosition({0, 0.5f, 0.4f});
  pack.addComponent<physics::SphereCollider>(0.1f);
  EXPECT_TRUE(p.free());

  GameObject& zone = test::wall(p.engine, {0, 0.5f, 0.45f}, {1, 1, 0.1f}, "zone");
  zone.getComponent<physics::Collider>()->isTrigger = true;
  EXPECT_TRUE(p.free());

  CharacterParams other;
  other.position = {0, 0, 0.7f};
  buildCivilian(p.engine, other);
  EXPECT_TRUE(p.free());
}

TEST(ObstacleProbe, AWallBehindAnotherCharacterStillBlocks) {
  Probe p;
  CharacterParams other;
  other.position = {0, 0, 0.6f};
  buildCivilian(p.engine, other);
  test::wall(p.engine, {0, 1, 1.1f}, {2, 2, 0.2f});
  EXPECT_FALSE(p.free(1.2f));
}

TEST(ObstacleProbe, AllocatesNothing) {
  Probe p;
  test::wall(p.engine, {0, 1, 1.0f}, {2, 2, 0.2f});
  EXPECT_FALSE(p.free(1.0f));
  test::AllocationCounter counter;
  int blocked = 0;
  for (int i = 0; i < 100; ++i) blocked += wayIsFree(*p.self, p.origin, {0, 0, 1}, 1.f) ? 0 : 1;
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(blocked, 100);
}

}  // namespace
}  // namespace cp::kit
