/*
 * Checks the navigator, the component whose methods each move the game from one scene to another
 * with ad calls around the load. A table drives the transitions from a neutral scene, comparing
 * the ad calls on either side of the load request, the kind of load and the scene that opens. The
 * remaining tests cover its lifetime: one navigator is registered per game, it survives scene
 * loads, a later one removes itself, and Instance makes one when none exists. Loads and
 * destruction take effect in a stepped frame, so the tests step before looking at the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "flow/SceneManagerLocal.h"
#include "flow/SceneNames.h"
#include "platform/engine/Engine.h"

namespace cp {
namespace {

using Nav = SceneManagerLocal;
using Calls = std::vector<std::string>;

constexpr const char* kShow = "ShowBannerAd";
constexpr const char* kHide = "HideBannerAd";
constexpr const char* kInter = "ShowInterstitialAd";
constexpr const char* kNeutral = "Neutral";

// The nine scene names, each built in two steps so an asynchronous load takes frames, plus a
// neutral scene every transition starts from.
void addFixtureScenes(Engine& engine) {
  for (const char* name :
       {"Intro", "MainMenu", "LevelSelection", "ObjectSelection", "PlayerSelection", "GamePlay",
        "GameOver", "Store", "ModeSelection", kNeutral}) {
    // The name is copied into a std::string for the joins below, and again into each step, which
    // may run after this builder has returned.
    engine.scenes().add(name, [name = std::string(name)](SceneBuild& build) {
      Engine& e = build.engine();
      build.step([&e, name] { e.createObject(name + "Root"); });
      build.step([&e, name] { e.createObject(name + "Detail"); });
    });
  }
}

// Members are built in order: the recorder needs the game, and the constructor body then adds the
// scenes before it loads one. The navigator is created outside any of the fixture's scenes and
// must outlive the first load as well.
struct NavigatorFixture {
  test::FlowGame flow;
  test::AdCallRecorder ads{flow.game()};
  Nav* nav = nullptr;

  NavigatorFixture() {
    addFixtureScenes(flow.engine());
    nav = &flow.engine().createObject("SceneManagerLocal").addComponent<Nav>();
    enterNeutral();
  }
  void enterNeutral() {
    flow.engine().loadScene(kNeutral);
    flow.frames(1);
    // Cleared last, so a row sees only the ad calls of its own transition.
    ads.calls.clear();
  }
};

// One edge of the table. The call is wrapped so that void and handle-returning methods fit the
// same column, and before and after hold the expected ad calls in order.
struct Row {
  const char* name;
  std::function<Nav::LoadHandle(Nav&)> call;
  bool async;
  Calls before;
  const char* scene;
  Calls after;
};

// Wraps a method that returns nothing and supplies an empty handle, which the test expects for
// every synchronous row.
std::function<Nav::LoadHandle(Nav&)> sync(void (Nav::*m)()) {
  return [m](Nav& n) {
    (n.*m)();
    return Nav::LoadHandle{};
  };
}
// Passes the method's own handle through, so the test can follow the load to its end.
std::function<Nav::LoadHandle(Nav&)> async(Nav::LoadHandle (Nav::*m)()) {
  return [m](Nav& n) { return (n.*m)(); };
}

// The whole transition table: for each edge, the ad calls made before the scene load is asked
// for and after it, the scene that opens, and whether it opens on the next frame (sync) or after
// a staged build that reports progress (async).
TEST(SceneManagerLocal, EveryTransitionMakesItsAdCallsAroundItsLoad) {
  // clang-format off
  const Row rows[] = {
      {"Intro2MainMenu", sync(&Nav::Intro2MainMenu), false, {kShow}, "MainMenu", {}},
      {"Intro2MainMenuAd", sync(&Nav::Intro2MainMenuAd), false, {}, "MainMenu", {}},
      {"MainMenu2ModeSelection", sync(&Nav::MainMenu2ModeSelection), false, {}, "ModeSelection", {}},
      {"MainMenu2ModeSelectionAd", sync(&Nav::MainMenu2ModeSelectionAd), false, {}, "ModeSelection",
       {}},
      {"MainMenu2LevelSelection", sync(&Nav::MainMenu2LevelSelection), false, {}, "LevelSelection",
       {}},
      {"MainMenu2LevelSelectionAd", sync(&Nav::MainMenu2LevelSelectionAd), false, {},
       "LevelSelection", {}},
      {"ModeSelection2MainMenu", sync(&Nav::ModeSelection2MainMenu), false, {}, "MainMenu", {}},
      {"ModeSelection2LevelSelection", sync(&Nav::ModeSelection2LevelSelection), false, {},
       "LevelSelection", {}},
      {"ModeSelection2ObjectSelection", sync(&Nav::ModeSelection2ObjectSelection), false, {},
       "ObjectSelection", {}},
      {"ModeSelection2ObjectSelectionAsync", async(&Nav::ModeSelection2ObjectSelectionAsync), true,
       {}, "ObjectSelection", {}},
      {"LevelSelection2MainMenu", sync(&Nav::LevelSelection2MainMenu), false, {}, "MainMenu", {}},
      {"LevelSelection2ModeSelection", sync(&Nav::LevelSelection2ModeSelection), false,
       {kShow, kInter}, "ModeSelection", {}},
      {"LevelSelection2ObjectSelection", sync(&Nav::LevelSelection2ObjectSelection), false,
       {kShow, kInter}, "ObjectSelection", {}},
      {"LevelSelection2ObjectSelectionAsync", async(&Nav::LevelSelection2ObjectSelectionAsync),
       true, {kShow, kInter}, "ObjectSelection", {}},
      {"LevelSelection2GamePlay", sync(&Nav::LevelSelection2GamePlay), false, {}, "GamePlay", {}},
      {"ObjectSelection2ModeSelection", sync(&Nav::ObjectSelection2ModeSelection), false, {},
       "ModeSelection", {}},
      {"ObjectSelection2LevelSelection", sync(&Nav::ObjectSelection2LevelSelection), false, {},
       "LevelSelection", {}},
      {"ObjectSelection2PlayerSelectionAsync", async(&Nav::ObjectSelection2PlayerSelectionAsync),
       true, {}, "PlayerSelection", {}},
      {"ObjectSelection2GamePlay", sync(&Nav::ObjectSelection2GamePlay), false, {kHide},
       "GamePlay", {}},
      {"ObjectSelection2GamePlayAsync", async(&Nav::ObjectSelection2GamePlayAsync), true, {kHide},
       "GamePlay", {}},
      {"PlayerSelection2ObjectSelectionAsync", async(&Nav::PlayerSelection2ObjectSelectionAsync),
       true, {}, "ObjectSelection", {}},
      {"PlayerSelection2GamePlayAsync", async(&Nav::PlayerSelection2GamePlayAsync), true, {kHide},
       "GamePlay", {}},
      {"GamePlay2MainMenu", sync(&Nav::GamePlay2MainMenu), false, {}, "MainMenu", {kShow, kInter}},
      {"GamePlay2GamePlay", sync(&Nav::GamePlay2GamePlay), false, {kHide}, "GamePlay", {}},
      {"GamePlay2GamePlayAsync", async(&Nav::GamePlay2GamePlayAsync), true, {kHide}, "GamePlay",
       {}},
      {"GamePlay2GameOver", sync(&Nav::GamePlay2GameOver), false, {kShow, kInter}, "GameOver", {}},
      {"GamePlay2GameOverAd", sync(&Nav::GamePlay2GameOverAd), false, {}, "GameOver", {}},
      {"GameOver2GamePlay", sync(&Nav::GameOver2GamePlay), false, {kHide}, "GamePlay", {}},
      {"GameOver2GamePlayAsync", async(&Nav::GameOver2GamePlayAsync), true, {kHide}, "GamePlay",
       {}},
      {"GameOver2ModeSelection", sync(&Nav::GameOver2ModeSelection), false, {kShow, kInter},
       "ModeSelection", {}},
      {"GameOver2LevelSelection", sync(&Nav::GameOver2LevelSelection), false, {}, "LevelSelection",
       {}},
      {"GameOver2ObjectSelection", sync(&Nav::GameOver2ObjectSelection), false, {},
       "ObjectSelection", {}},
      {"GameOver2ObjectSelectionAsync", async(&Nav::GameOver2ObjectSelectionAsync), true, {kShow},
       "ObjectSelection", {}},
      {"GameOver2MainMenu", sync(&Nav::GameOver2MainMenu), false, {kShow, kInter}, "MainMenu", {}},
      {"XXX2Store", sync(&Nav::XXX2Store), false, {}, "Store", {}},
  };
  // clang-format on

  NavigatorFixture f;
  Engine& engine = f.flow.engine();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Also finishes the previous row's work: each row starts with the neutral scene active and an
    // empty call list.
    f.enterNeutral();
    const Nav::LoadHandle op = row.call(*f.nav);
    // Checked before any step, while the request is still outstanding.
    EXPECT_TRUE(engine.sceneLoadPending()) << "every transition asks for a load";
    // The recorder splits calls by whether the load had been asked for. GamePlay2MainMenu has none
    // before and the banner and interstitial after; LevelSelection2ModeSelection has the same two,
    // but before.
    EXPECT_EQ(f.ads.names(false), row.before) << "ad calls before the load";
    EXPECT_EQ(f.ads.names(true), row.after) << "ad calls after the load";

    // A synchronous load is complete after this one frame, while a staged one has only begun.
    engine.step(test::kFrame);
    if (row.async) {
      // Stops the test on an empty handle, since the lines below dereference it.
      ASSERT_NE(op, nullptr);
      EXPECT_EQ(engine.activeSceneName(), kNeutral) << "an async load is staged over frames";
      EXPECT_FALSE(op->isDone);
      EXPECT_GT(op->progress, 0.f);
      // Starts at 1 to count the step already taken above.
      int frames = 1;
      // The limit of 10 turns a load that never finishes into a failed check instead of a hang.
      while (!op->isDone && frames < 10) {
        engine.step(test::kFrame);
        ++frames;
      }
      EXPECT_TRUE(op->isDone);
      // The scene has two build steps, so at one step a frame the load needs at least one more
      // frame to finish.
      EXPECT_GE(frames, 3);
    } else {
      EXPECT_EQ(op, nullptr);
    }
    EXPECT_EQ(engine.activeSceneName(), row.scene);
    EXPECT_EQ(Nav::registered(f.flow.game()).get(), f.nav) << "the navigator outlives the load";
  }
}

TEST(SceneManagerLocal, ALaterNavigatorDestroysItsWholeObjectAndTheFirstKeepsWorking) {
  NavigatorFixture f;
  Engine& engine = f.flow.engine();
  GameObject& second = engine.createObject("SecondNavigator");
  engine.createObject("Child", &second.transform());
  second.addComponent<Nav>();
  // Taken while the object still exists; the frame below carries out the destruction and empties
  // it.
  Ref<GameObject> secondRef(second);
  f.flow.frames(1);
  EXPECT_FALSE(secondRef) << "destroyed with its object";
  EXPECT_EQ(Nav::registered(f.flow.game()).get(), f.nav);
  // The child has no navigator of its own, so its absence shows that the whole object went and not
  // just the component.
  EXPECT_EQ(engine.find("Child"), nullptr);

  f.nav->GameOver2LevelSelection();
  f.flow.frames(1);
  EXPECT_EQ(engine.activeSceneName(), "LevelSelection");
}

// A navigator placed in a scene that is entered again: the first one lives on, the scene's new
// copy goes, and there is never more than one.
TEST(SceneManagerLocal, ANavigatorInAReenteredSceneStaysSingle) {
  // Uses the bare game rather than NavigatorFixture, whose own navigator would be registered
  // before the scene's.
  test::FlowGame flow;
  Engine& engine = flow.engine();
  engine.scenes().add("WithNavigator", [](SceneBuild& build) {
    build.engine().createObject("SceneManagerLocal").addComponent<Nav>();
  });
  engine.scenes().add("Other", [](SceneBuild&) {});
  engine.loadScene(0);
  flow.frames(1);
  const Ref<Nav> first = Nav::registered(flow.game());
  ASSERT_TRUE(first);
  for (int round = 0; round < 3; ++round) {
    // Rounds 0 and 2 enter the navigator's scene and round 1 the other one, so the loop covers
    // re-entry from itself, leaving, and coming back.
    engine.loadScene(round % 2 == 0 ? 0 : 1);
    // One frame for the load and another for the surplus copy's destruction to take effect.
    flow.frames(2);
    int navigators = 0;
    // Each comparison adds 0 or 1. In the scene without a navigator, the one found can only be the
    // survivor.
    for (GameObject* root : engine.roots()) navigators += root->getComponent<Nav>() != nullptr;
    EXPECT_EQ(navigators, 1);
    EXPECT_EQ(Nav::registered(flow.game()), first);
  }
}

TEST(SceneManagerLocal, ADestroyedNavigatorLeavesRoomForTheNextOne) {
  NavigatorFixture f;
  Engine& engine = f.flow.engine();
  // From the next frame f.nav points at a destroyed component, so the rest of the test goes
  // through registered() and the new object.
  engine.destroy(f.nav->gameObject());
  f.flow.frames(1);
  EXPECT_FALSE(Nav::registered(f.flow.game()));
  Nav& next = engine.createObject("Next").addComponent<Nav>();
  // Checked without a step: a navigator registers as it is added.
  EXPECT_EQ(Nav::registered(f.flow.game()).get(), &next);
}

TEST(SceneManagerLocal, InstanceWithNoNavigatorMakesOneAndSaysSo) {
  // No NavigatorFixture here, because it would register a navigator and Instance would have
  // nothing to make.
  test::FlowGame flow;
  addFixtureScenes(flow.engine());
  Nav& made = Nav::Instance(flow.game());
  EXPECT_EQ(Nav::registered(flow.game()).get(), &made);
  EXPECT_EQ(&Nav::Instance(flow.game()), &made) << "made once";
  bool logged = false;
  // Looks for a fragment, so the rest of the log line is free to change.
  for (const std::string& line : flow.log().lines()) {
    logged = logged || line.find("no navigator registered") != std::string::npos;
  }
  EXPECT_TRUE(logged);
  made.GameOver2LevelSelection();
  flow.frames(1);
  EXPECT_EQ(flow.engine().activeSceneName(), "LevelSelection");
  EXPECT_TRUE(Nav::registered(flow.game())) << "it survives the load like a placed one";
}

}  // namespace
}  // namespace cp
