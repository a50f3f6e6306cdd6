// The title screen: the game's name over an arena a camera slowly circles.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/Splash.h"
#include "flow/TitleFlyover.h"
#include "menus/MenuTestSupport.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/engine/TreeWalk.h"

namespace cp {
namespace {

using test::MenuGame;

// Rotates the local +Z axis into the world, the direction the camera is taken to look along.
glm::vec3 forwardOf(const Transform& t) { return t.rotation() * glm::vec3(0.f, 0.f, 1.f); }

TEST(TitleScene, TheNameStandsOverSoldiersAtCoverWhileTheCameraCirclesThem) {
  MenuGame g;
  g.engine().loadScene("Intro");
  g.frames(1);
  EXPECT_EQ(g.text("Title"), "Coverpoint");
  EXPECT_TRUE(g.active("Title"));

  int soldiers = 0, drawn = 0;
  // Returns false for each object so that the walk goes on and the counts cover the whole scene;
  // each comparison adds 0 or 1.
  forEachObject(g.engine(), [&](GameObject& o) {
    soldiers += o.name() == "Soldier";
    drawn += o.getComponent<Shape>() != nullptr;
    return false;
  });
  EXPECT_GE(soldiers, 4);
  EXPECT_GT(drawn, 60) << "figures of many parts, covers, walls";

  GameObject& camera = g.object("Main Camera");
  ASSERT_NE(camera.getComponent<Camera>(), nullptr);
  const TitleFlyover& fly = *camera.getComponent<TitleFlyover>();
  const glm::vec3 aim = fly.centre + glm::vec3(0.f, fly.lookHeight, 0.f);
  const glm::vec3 first = camera.transform().position();
  float turned = 0.f;
  for (int second = 0; second < 2; ++second) {
    const glm::vec3 before = camera.transform().position();
    g.seconds(1.f);
    const glm::vec3 now = camera.transform().position();
    EXPECT_GT(glm::length(now - before), 0.3f) << "it moves";
    // A cosine above 0.999 keeps the view within about 2.6 degrees of the aim point.
    EXPECT_GT(glm::dot(forwardOf(camera.transform()), glm::normalize(aim - now)), 0.999f)
        << "on the fight all the way";
    // Height is left out: the circle is measured on the ground plane, around the centre's x and z.
    const glm::vec2 flat(now.x - fly.centre.x, now.z - fly.centre.z);
    EXPECT_NEAR(glm::length(flat), fly.radius, 1e-3f);
    // Measured from the starting position and overwritten each round, so after the loop it holds
    // the turn over both seconds. Halved, it is the turn per second.
    turned = std::acos(glm::dot(
        glm::normalize(glm::vec2(first.x, first.z) - glm::vec2(fly.centre.x, fly.centre.z)),
        glm::normalize(flat)));
  }
  // Slow enough to read as one shot over the whole splash.
  EXPECT_LT(turned / 2.f * kSplashSeconds, glm::radians(45.f));
  // And the splash still hands over when its time is up.
  g.seconds(kSplashSeconds);
  // The two seconds above have already run, so this wait ends well past the splash's time.
  EXPECT_EQ(g.engine().activeSceneName(), "MainMenu");
}

}  // namespace
}  // namespace cp
