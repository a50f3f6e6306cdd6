// Which shapes the light's kept map may hold: a mistake here leaves a shadow where nothing
// stands any more, or redraws the whole map every frame.
#include <gtest/gtest.h>

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "window/ShadowCasters.h"

namespace cp::window {
namespace {

using Place = ShadowCasters::Place;

glm::mat4 at(float x) { return glm::translate(glm::mat4(1.f), glm::vec3(x, 0.f, 0.f)); }

// One frame over `shapes` (addresses stand for the shapes), each at its own x.
std::vector<Place> frame(ShadowCasters& c, const std::vector<const int*>& shapes,
                         const std::vector<float>& xs, glm::vec3 size = glm::vec3(1.f)) {
  std::vector<Place> out;
  c.begin();
  for (std::size_t i = 0; i < shapes.size(); ++i)
    out.push_back(c.place(shapes[i], at(xs[i]), size));
  c.end();
  return out;
}

TEST(ShadowCasters, AStillShapeSettlesAndRestsOnceTheMapIsRedrawn) {
  ShadowCasters c;
  const int a = 0;
  for (int i = 0; i < ShadowCasters::kSettleFrames; ++i) {
    EXPECT_EQ(frame(c, {&a}, {1.f})[0], Place::kMoving) << "frame " << i;
  }
  EXPECT_EQ(frame(c, {&a}, {1.f})[0], Place::kSettled);
  EXPECT_EQ(c.settled(), 1);
  c.redrawn();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(c, {&a}, {1.f})[0], Place::kResting);
  EXPECT_FALSE(c.stale());
  EXPECT_EQ(c.settled(), 0);
}

TEST(ShadowCasters, WhatTheKeptMapHoldsGoesStaleWhenItMovesChangesSizeOrVanishes) {
  struct Case {
    const char* what;
    std::vector<float> xs;  // the next frame's; fewer than three: the last ones vanished
    glm::vec3 size;
    bool stale;
  };
  const Case cases[] = {
      {"all stand still", {1.f, 2.f, 3.f}, glm::vec3(1.f), false},
      {"one moved", {1.f, 2.5f, 3.f}, glm::vec3(1.f), true},
      {"one vanished", {1.f, 2.f}, glm::vec3(1.f), true},
      {"all grew", {1.f, 2.f, 3.f}, glm::vec3(1.2f), true},
  };
  const std::array<int, 3> shapes{};
  const std::vector<const int*> all{&shapes[0], &shapes[1], &shapes[2]};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ShadowCasters c;
    for (int i = 0; i <= ShadowCasters::kSettleFrames; ++i) frame(c, all, {1.f, 2.f, 3.f});
    c.redrawn();
    frame(c, all, {1.f, 2.f, 3.f});
    ASSERT_FALSE(c.stale());
    const std::vector<const int*> next(all.begin(), all.begin() + static_cast<long>(k.xs.size()));
    frame(c, next, k.xs, k.size);
    EXPECT_EQ(c.stale(), k.stale);
    c.redrawn();
    EXPECT_FALSE(c.stale());
  }
}

TEST(ShadowCasters, AShapeThatHasMovedOnceIsDrawnAsMovingFromThenOn) {
  ShadowCasters c;
  const int a = 0;
  frame(c, {&a}, {1.f});
  frame(c, {&a}, {2.f});
  for (int i = 0; i < 5 * ShadowCasters::kSettleFrames; ++i) {
    ASSERT_EQ(frame(c, {&a}, {2.f})[0], Place::kMoving) << "frame " << i;
  }
  EXPECT_EQ(c.settled(), 0);
}

TEST(ShadowCasters, ManyShapesAreEachKeptApartAndAClearForgetsThem) {
  ShadowCasters c;
  std::vector<int> storage(3000);
  std::vector<const int*> shapes;
  std::vector<float> xs;
  for (std::size_t i = 0; i < storage.size(); ++i) {
    shapes.push_back(&storage[i]);
    xs.push_back(static_cast<float>(i));
  }
  for (int i = 0; i <= ShadowCasters::kSettleFrames; ++i) frame(c, shapes, xs);
  EXPECT_EQ(c.settled(), static_cast<int>(shapes.size()));
  c.redrawn();
  xs[1234] += 1.f;
  const std::vector<Place> places = frame(c, shapes, xs);
  EXPECT_TRUE(c.stale());
  for (std::size_t i = 0; i < places.size(); ++i) {
    ASSERT_EQ(places[i], i == 1234 ? Place::kMoving : Place::kResting) << i;
  }
  c.clear();
  EXPECT_EQ(frame(c, {shapes[0]}, {0.f})[0], Place::kMoving);
  EXPECT_FALSE(c.stale());
}

}  // namespace
}  // namespace cp::window
