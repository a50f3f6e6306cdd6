/*
 * Runs the app's real scene list frame by frame and checks the ways between scenes: the intro's
 * timed exits, the promotion panel, store visits and the navigator's transitions. Tests on the
 * scene list share a fixture that registers the scenes, enters the intro and records ad calls.
 * Scene changes are requested first and happen in later engine steps, so a test steps frames or
 * calls `settle()` before it looks at the active scene. Objects that outlive a scene are counted
 * among the engine's roots to catch doubles. The last tests check the installed-app query without
 * any scenes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "flow/AppPresence.h"
#include "flow/SceneManagerLocal.h"
#include "flow/SceneNames.h"
#include "flow/StoreVisit.h"
#include "monetisation/PlimGameScript.h"
#include "monetisation/Policy.h"
#include "platform/audio/AudioSource.h"
#include "platform/sdk/AdsNetwork.h"
#include "scenes/Scenes.h"
#include "state/PrefKeys.h"

namespace cp {
namespace {

// The real scene list, started at the intro scene as the app starts it. The consent is given
// so the menu's panel stays out of the banner's way unless a test asks otherwise.
struct GameFlow {
  // `ads` and `engine` are built from this member, so it must stay above them. The recorder is
  // thus in place before the first scene loads.
  test::FlowGame flow;
  test::AdCallRecorder ads{flow.game()};
  Engine& engine = flow.engine();

  explicit GameFlow(BuildSettings settings = test::flowSettings(), bool consented = true)
      : flow(std::move(settings)) {
    // Must be set before scenes are built, since the menu's panel depends on the stored status.
    if (consented) flow.game().settings().set(keys::kPolicyStatus, Policy::kAccepted);
    registerScenes(flow.game());
    engine.loadScene(SceneNames::kIntroIndex);
    // One step carries out the requested load, so tests begin inside the intro with a frame
    // already run.
    flow.frames(1);
  }
  sdk::AdsNetwork& network() { return flow.game().service<Platform>().ads(); }
  void press(std::string_view handler) {
    EXPECT_TRUE(test::click(engine, handler)) << "no pressable button for " << handler;
  }
  // Waits out a scene load, however many steps the scene's build takes.
  void settle() {
    // The limit of 1200 frames is 20 simulated seconds; a load that never ends becomes a failed
    // check instead of a hung test.
    for (int frame = 0; frame < 1200 && engine.sceneLoadPending(); ++frame) flow.frames(1);
    EXPECT_FALSE(engine.sceneLoadPending()) << "the load never ended";
    // One more frame lets the new scene run once before the test looks at it.
    flow.frames(1);
  }
  int count(const char* rootName) {
    int n = 0;
    // Looks at root objects only; a child with the same name isn't counted. Each match adds 1, as
    // true converts to 1.
    for (GameObject* root : engine.roots()) n += root->name() == rootName;
    return n;
  }
};

TEST(SceneList, NamesAndIndexesTheCodeReliesOn) {
  GameFlow g;
  const SceneList& list = g.engine.scenes();
  const std::vector<std::string> expected = {"Intro",           "MainMenu",        "LevelSelection",
                                             "ObjectSelection", "PlayerSelection", "GamePlay",
                                             "GameOver",        "Store",           "ModeSelection"};
  // Stops the test on a wrong count, because the loop below indexes `expected` by the list's own
  // length.
  ASSERT_EQ(list.count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.name(i), expected[i]);
  EXPECT_EQ(list.indexOf(SceneNames::kStore), SceneNames::kStoreIndex);
  EXPECT_EQ(list.indexOf(SceneNames::kObjectSelection), SceneNames::kNextLevelIndex);
  EXPECT_EQ(list.name(SceneNames::kPromotionExitIndex), "MainMenu");
  // ObjectSelection is index 3, so the scene before it is index 2. Reordering the list would send
  // that back button elsewhere.
  EXPECT_EQ(list.name(*list.indexOf(SceneNames::kObjectSelection) - 1), "LevelSelection")
      << "gun selection's back button opens the scene before it";
  // `list` is a reference to the engine's own list, so scenes added by a second registration would
  // show in the count.
  registerScenes(g.flow.game());
  EXPECT_EQ(list.count(), 9) << "a second registration adds nothing";
}

TEST(SceneList, EveryScenesBuildsBothWays) {
  GameFlow g;
  // Starts at 1 to leave out the intro, which the fixture has already loaded.
  for (int i = 1; i < g.engine.scenes().count(); ++i) {
    SCOPED_TRACE(g.engine.scenes().name(i));
    g.engine.loadScene(i);
    g.flow.frames(1);
    EXPECT_EQ(g.engine.activeSceneIndex(), i);
    // Loads the scene that is already active, so the stepwise build is also tried as a reload. The
    // counts below then show that two builds in a row left one navigator and one ad facade.
    auto op = g.engine.loadSceneAsync(i);
    g.settle();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(g.engine.activeSceneIndex(), i);
    EXPECT_EQ(g.count("SceneManagerLocal"), 1);
    EXPECT_EQ(g.count("AdManager"), 1);
  }
}

TEST(SceneList, ABadBuildSettingsFileStopsRegistrationWithItsName) {
  // Made by hand because `FlowGame` takes its content from `contentDir()` and can't be pointed at
  // a broken file. Both folders are declared before the game and so are removed after it.
  test::TempDir content;
  std::ofstream(content.path() / "build-settings.json") << R"({"ads": {}})";
  test::TempDir save;
  GameOptions options;
  options.dataDir = save.path();
  options.contentDir = content.path();
  Game game(options);
  try {
    registerScenes(game);
    ADD_FAILURE() << "accepted";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("build-settings.json: ads.bannerUnitId: is missing"),
              std::string::npos)
        << e.what();
  }
  // The settings must be read before any scene is added: a failure leaves the list empty, not half
  // filled.
  EXPECT_EQ(game.engine().scenes().count(), 0);
}

// Part of the benchmark's promise kept as a test: the mission scene loads in steps, so its
// loading bar moves on several frames. (The placeholder mission scene; whoever builds the real
// one keeps this true.)
TEST(SceneList, TheMissionSceneReportsProgressOnAtLeastThreeFramesBeforeItIsDone) {
  GameFlow g;
  auto op = g.engine.loadSceneAsync(SceneNames::kGamePlay);
  std::vector<float> progress;
  for (int frame = 0; frame < 60 && !op->isDone; ++frame) {
    g.engine.step(test::kFrame);
    // The finishing frame is left out, so the list holds only what a loading bar would show along
    // the way.
    if (!op->isDone) progress.push_back(op->progress);
  }
  ASSERT_TRUE(op->isDone);
  // Must stop the test when it fails, because `front()` and `back()` below need a list that isn't
  // empty.
  ASSERT_GE(progress.size(), 3u);
  // Strictly greater: a frame on which the progress stands still fails as well as one on which it
  // falls.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_GT(progress.front(), 0.f);
  EXPECT_LT(progress.back(), 1.f);
}

TEST(Splash, HandsOverToTheMainMenuAfterThreeSecondsWithBannerAndMusic) {
  GameFlow g;
  EXPECT_EQ(g.engine.activeSceneName(), "Intro");
  // Brackets the three seconds. With the fixture's own frame this makes 175 frames, short of 180;
  // the 9 frames added below make 184, just past it.
  g.flow.seconds(2.9f);
  EXPECT_EQ(g.engine.activeSceneName(), "Intro");
  EXPECT_TRUE(g.ads.calls.empty());
  g.flow.seconds(0.15f);
  EXPECT_EQ(g.engine.activeSceneName(), "MainMenu");
  ASSERT_FALSE(g.ads.calls.empty());
  EXPECT_EQ(g.ads.calls.front().op, "ShowBannerAd") << "the banner goes up with the switch";
  EXPECT_EQ(g.network().snapshot().banner, "shown");
  GameObject* music = g.engine.find("MenuSound");
  ASSERT_NE(music, nullptr) << "the menu music came along";
  EXPECT_TRUE(music->getComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(SceneManagerLocal::registered(g.flow.game()));
}

TEST(PlimGameScript, HandsOverAfterFourSecondsWithBannerAndMusic) {
  BuildSettings promo = test::flowSettings();
  promo.promotionEnabled = true;
  GameFlow g(promo);
  // The same bracket around four seconds: 235 frames here and 244 after the next wait, with the
  // limit at 240.
  g.flow.seconds(3.9f);
  EXPECT_EQ(g.engine.activeSceneName(), "Intro") << "not the splash's three seconds";
  g.flow.seconds(0.15f);
  EXPECT_EQ(g.engine.activeSceneName(), "MainMenu");
  EXPECT_EQ(g.network().snapshot().banner, "shown");
  ASSERT_NE(g.engine.find("MenuSound"), nullptr);
  EXPECT_TRUE(g.engine.find("MenuSound")->getComponent<AudioSource>()->isPlaying());
}

// Each of the panel's buttons leaves for scene index 1 on the next frame, without the banner
// and without the music; the ad and install buttons open the promoted game's page first.
TEST(PlimGameScript, ButtonsLeaveAtOnceAndOnlyTheAdOnesOpenTheStorePage) {
  struct Case {
    const char* handler;
    bool opensPage;
  };
  for (const Case c :
       {Case{"OnClickAd", true}, Case{"OnClickInstall", true}, Case{"OnCloseAd", false}}) {
    SCOPED_TRACE(c.handler);
    BuildSettings promo = test::flowSettings();
    promo.promotionEnabled = true;
    // A new game for each button, since a press leaves the intro. `promo` is copied in, so it can
    // still supply the expected address below.
    GameFlow g(promo);
    g.flow.seconds(1.f);
    // Only calls made by the press itself should count, so whatever the intro recorded is dropped.
    g.ads.calls.clear();
    g.press(c.handler);
    EXPECT_TRUE(g.ads.calls.empty()) << "no banner call on this path";
    const auto opened = g.flow.game().service<Platform>().device().openedUrls();
    if (c.opensPage) {
      EXPECT_EQ(opened, (std::vector<std::string>{promo.promotedStorePage()}));
      EXPECT_TRUE(test::logHas(g.flow.log(), "open url: " + promo.promotedStorePage()));
    } else {
      EXPECT_TRUE(opened.empty());
    }
    // The press only requests the change; the scene is switched in this step.
    g.flow.frames(1);
    EXPECT_EQ(g.engine.activeSceneIndex(), SceneNames::kPromotionExitIndex);
    EXPECT_EQ(g.engine.find("MenuSound"), nullptr);
    // Together with the second before the press this runs past the panel's four-second wait.
    g.flow.seconds(4.f);
    EXPECT_EQ(g.engine.activeSceneIndex(), SceneNames::kPromotionExitIndex)
        << "the wait died with the intro scene";
  }
}

// A store visit from a scene and back, the way every store button and the store's back button
// make it: the scene comes back from its start (an object added to it since is gone), and no
// ad call is made on the way.
TEST(StoreVisit, ReturnReloadsTheSceneItCameFrom) {
  for (const char* origin : {"MainMenu", "LevelSelection", "ObjectSelection", "PlayerSelection",
                             "GamePlay", "GameOver"}) {
    SCOPED_TRACE(origin);
    GameFlow g;
    // Lets the intro end by itself first, so its timed exit can't cut in on the visit.
    g.flow.seconds(3.1f);
    g.engine.loadScene(origin);
    g.settle();
    // Remembered as a number because the way back is kept as a scene index; LevelSelection, for
    // one, is 2.
    const int index = g.engine.activeSceneIndex();
    g.engine.createObject("LeftBehind");
    // Drops the calls made by the intro and by the origin scene's build. The check comes right
    // after `enter`, before any frame runs, so it judges that call alone.
    g.ads.calls.clear();
    StoreVisit::enter(g.flow.game());
    EXPECT_TRUE(g.ads.calls.empty());
    g.flow.frames(1);
    EXPECT_EQ(g.engine.activeSceneName(), "Store");
    EXPECT_EQ(g.flow.game().constants().BackFromStoreScene, index);
    // Cleared again because building the store scene may have recorded calls of its own.
    g.ads.calls.clear();
    auto back = StoreVisit::back(g.flow.game());
    EXPECT_TRUE(g.ads.calls.empty());
    g.settle();
    EXPECT_TRUE(back->isDone);
    EXPECT_EQ(g.engine.activeSceneName(), origin);
    EXPECT_EQ(g.engine.find("LeftBehind"), nullptr);
  }
}

TEST(StoreVisit, AStoreButtonInsideTheStoreKeepsTheWayBack) {
  GameFlow g;
  g.engine.loadScene("LevelSelection");
  g.flow.frames(1);
  StoreVisit::enter(g.flow.game());
  g.flow.frames(1);
  // This visit starts from the store, index 7. Were that stored as the way back, the 2 from
  // LevelSelection would be lost and the player would end up in the main menu.
  StoreVisit::enter(g.flow.game());
  g.flow.frames(1);
  EXPECT_EQ(g.flow.game().constants().BackFromStoreScene, 2);
  StoreVisit::back(g.flow.game());
  g.settle();
  EXPECT_EQ(g.engine.activeSceneName(), "LevelSelection");
}

TEST(StoreVisit, AnUnusableWayBackGoesToTheMainMenu) {
  // Valid indexes run from 0 to 8, so 9 is the first one past the end. The store's own index is in
  // the list but would lead back to the store, so it counts as unusable too.
  for (int bad : {-1, 9, 42, SceneNames::kStoreIndex}) {
    SCOPED_TRACE(bad);
    GameFlow g;
    g.engine.loadScene(SceneNames::kStoreIndex);
    g.flow.frames(1);
    g.flow.game().constants().BackFromStoreScene = bad;
    StoreVisit::back(g.flow.game());
    g.settle();
    EXPECT_EQ(g.engine.activeSceneName(), "MainMenu");
    EXPECT_TRUE(test::logHas(g.flow.log(), "is no scene to return to"));
  }
}

// A way through the real scene list by the navigator's transitions, as the screens call them:
// each lands on its scene, and the navigator, the ad facade and the music stay single.
TEST(GameFlow, WalksFromTheIntroThroughAMissionAndBack) {
  GameFlow g;
  g.flow.seconds(3.1f);
  using Nav = SceneManagerLocal;
  // `go` takes the navigator as an argument and doesn't hold on to one, so each step uses the
  // instance found at that moment. `arrives` is the scene that must be active once the load has
  // settled.
  struct Step {
    const char* label;
    std::function<void(Nav&)> go;
    const char* arrives;
  };
  const Step steps[] = {
      {"MainMenu2LevelSelection", [](Nav& n) { n.MainMenu2LevelSelection(); }, "LevelSelection"},
      {"LevelSelection2ObjectSelectionAsync",
       [](Nav& n) { n.LevelSelection2ObjectSelectionAsync(); }, "ObjectSelection"},
      {"ObjectSelection2PlayerSelectionAsync",
       [](Nav& n) { n.ObjectSelection2PlayerSelectionAsync(); }, "PlayerSelection"},
      {"PlayerSelection2GamePlayAsync", [](Nav& n) { n.PlayerSelection2GamePlayAsync(); },
       "GamePlay"},
      {"GamePlay2GamePlayAsync", [](Nav& n) { n.GamePlay2GamePlayAsync(); }, "GamePlay"},
      {"GamePlay2GameOver", [](Nav& n) { n.GamePlay2GameOver(); }, "GameOver"},
      {"GameOver2GamePlayAsync", [](Nav& n) { n.GameOver2GamePlayAsync(); }, "GamePlay"},
      {"GamePlay2MainMenu", [](Nav& n) { n.GamePlay2MainMenu(); }, "MainMenu"},
      {"MainMenu2ModeSelection", [](Nav& n) { n.MainMenu2ModeSelection(); }, "ModeSelection"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    s.go(Nav::Instance(g.flow.game()));
    // Serves both kinds of transition: it waits on the engine's pending load, not on an operation
    // handed back by the call.
    g.settle();
    EXPECT_EQ(g.engine.activeSceneName(), s.arrives);
    EXPECT_EQ(g.count("SceneManagerLocal"), 1);
    EXPECT_EQ(g.count("AdManager"), 1);
    EXPECT_EQ(g.count("MenuSound"), 1);
    // The interstitials shown on the way are dismissed as a viewer would.
    g.network().closeShownAd();
    // 30 frames, twice the 0.25 s load time, so another interstitial can be ready for a later
    // step.
    g.flow.seconds(0.5f);
  }
  // A lower bound, so the walk doesn't fix which transitions show an interstitial.
  EXPECT_GE(g.network().counters().interstitialShows, 2u);
  g.press("ModeSelection2MainMenu");
  g.flow.frames(1);
  EXPECT_EQ(g.engine.activeSceneName(), "MainMenu") << "the mode screen's only way out";
}

// Should the intro scene be entered again, nothing it keeps is doubled.
TEST(GameFlow, ReenteringTheIntroKeepsOneOfEachKeptObject) {
  GameFlow g;
  g.flow.seconds(3.1f);
  g.engine.loadScene(SceneNames::kIntroIndex);
  // Long enough for the splash to run its three seconds a second time and hand over again.
  g.flow.seconds(3.1f);
  EXPECT_EQ(g.engine.activeSceneName(), "MainMenu");
  EXPECT_EQ(g.count("SceneManagerLocal"), 1);
  EXPECT_EQ(g.count("AdManager"), 1);
  EXPECT_EQ(g.count("MenuSound"), 1);
  // Three fills fit one load for each of the banner, interstitial and rewarded units. A facade
  // that started over on the second visit would push the number up.
  EXPECT_EQ(g.network().counters().loadsFilled, 3u) << "the ads were not asked for again";
}

TEST(SceneManagerLocal, IsAppInstalledAsksForADesktopEntryAndLogsItsSteps) {
  test::FlowGame flow;
  test::TempDir apps;
  // An app counts as installed when a file named after its id plus ".desktop" lies in one of the
  // application folders. The stream closes with this statement, so the file is complete before the
  // query.
  std::ofstream(apps.path() / "com.maker.sniper.desktop") << "[Desktop Entry]\nType=Application\n";
  flow.game().service<Platform>().device().setApplicationDirs({apps.path()});
  SceneManagerLocal& nav =
      flow.engine().createObject("SceneManagerLocal").addComponent<SceneManagerLocal>();
  // Empties the log of earlier lines, so the exact comparison below sees only what the query
  // wrote.
  flow.log().takeNew();
  EXPECT_TRUE(nav.IsAppInstalled("com.maker.sniper"));
  EXPECT_EQ(flow.log().takeNew(), (std::vector<std::string>{"SML 05", " ********LaunchOtherApp "}));
  EXPECT_FALSE(nav.IsAppInstalled("com.maker.other"));
  EXPECT_FALSE(nav.IsAppInstalled("../../etc/passwd")) << "not a package id: refused";

  auto& promo = flow.engine().createObject("Promo").addComponent<PlimGameScript>();
  // Also discards what the two refused queries above logged; their lines aren't checked.
  flow.log().takeNew();
  EXPECT_TRUE(promo.IsAppInstalled("com.maker.sniper"));
  EXPECT_EQ(flow.log().takeNew(), (std::vector<std::string>{" ********LaunchOtherApp "}))
      << "the panel's copy skips the SML line";
}

TEST(AppPresence, AFailingLaunchQueryIsLoggedAndCountsAsNotInstalled) {
  Log log;
  EXPECT_FALSE(
      AppPresence::ask(log, []() -> bool { throw std::runtime_error("no package manager"); }));
  // The first line is written before the query runs, so it is there even when the query throws.
  // The second is "exception" joined to the error's text with nothing between. Compare before the
  // next `ask`, which logs to the same object.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{" ********LaunchOtherApp ", "exceptionno package manager"}));
  EXPECT_TRUE(AppPresence::ask(log, [] { return true; }));
}

}  // namespace
}  // namespace cp
