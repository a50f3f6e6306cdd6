#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "GameScript.h"
#include "flow/BuildSettings.h"
#include "flow/Platform.h"
#include "mission/GamePlay.h"
#include "monetisation/AdManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "state/PrefKeys.h"

namespace cp::app {
namespace {

// The real intro scene, where the ad facade starts and requests its three ads.
struct AdsFixture : ::testing::Test {
  test::GameScript script;
  Game& game() { return *script.game; }
  nlohmann::json run(const std::string& text) {
    EXPECT_EQ(script.run(text), 0) << script.err.str();
    return script.lines().at(0)["ads"];
  }
};

TEST_F(AdsFixture, InterstitialCycleSeenThroughPrintAdsAndAdClose) {
  auto ads = run("wait 1.5\nprint ads\n");
  EXPECT_EQ(ads["interstitial"], "loaded");
  EXPECT_EQ(ads["rewarded"], "loaded");
  EXPECT_EQ(ads["shows"]["interstitial"], 0);

  AdManager::ShowInterstitialAd(game());
  ads = run("frames 1\nprint ads\n");
  EXPECT_EQ(ads["interstitial"], "showing");
  EXPECT_EQ(ads["shows"]["interstitial"], 1);

  ads = run("ad-close\nframes 3\nprint ads\n");
  EXPECT_EQ(ads["interstitial"], "loading") << "closing asks for a fresh interstitial";
  ads = run("wait 1.5\nprint ads\nad-close\n");
  EXPECT_EQ(ads["interstitial"], "loaded");
  EXPECT_EQ(ads["shows"]["interstitial"], 1) << "ad-close with nothing up shows nothing";
}

TEST_F(AdsFixture, AdRewardPaysTheSubscriberOnTheMainThread) {
  run("wait 1.5\nprint ads\n");
  int paid = 0;
  AdManager::RewardedAdReward(game()) += AdReward([&paid] { ++paid; });
  AdManager::ShowRewardedAd(game());
  EXPECT_EQ(run("frames 1\nprint ads\n")["rewarded"], "showing");
  const auto ads = run("ad-reward\nframes 3\nad-close\nframes 3\nprint ads\n");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(ads["rewarded"], "loading");
  EXPECT_EQ(ads["shows"]["rewarded"], 1);
}

// The viewer's reward reaches the network between frames, and its worker delivers it at once,
// but the game hears of it at a fixed frame however quick that thread was: a replay of the run
// must see it on the same frame.
TEST_F(AdsFixture, ANotificationReachesTheGameAtAFixedFrameWhateverTheWorkersTiming) {
  ASSERT_EQ(script.run("wait 1.5\n"), 0);
  int paid = 0;
  AdManager::RewardedAdReward(game()) += AdReward([&paid] { ++paid; });
  AdManager::ShowRewardedAd(game());
  ASSERT_EQ(script.run("frames 1\nad-reward\n"), 0);
  // Long enough for the worker to have delivered; the frame count alone decides what follows.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(script.run("frames 1\n"), 0);
  EXPECT_EQ(paid, 0) << "held until the facade's update has flushed the network";
  ASSERT_EQ(script.run("frames 1\n"), 0);
  EXPECT_EQ(paid, 1);
}

// A slow network: the banner the main menu asks for is still loading when the menu opens, and
// goes up when it arrives (the privacy policy accepted earlier, so no consent panel hides it).
TEST(AdsSlowBanner, TheFirstMainMenuShowsItsBannerOnceItHasLoaded) {
  test::GameScript script([](Game& g) {
    BuildSettings s = g.service<Platform>().settings();
    s.adLoadSeconds = 5.0;
    g.service<Platform>().useSettings(std::move(s));
    g.settings().set(keys::kPolicyStatus, 1);
    g.engine().loadScene(0);
  });
  ASSERT_EQ(script.run("wait 3.5\nprint scene\nprint ads\nwait 2\nprint ads\n"), 0)
      << script.err.str();
  const auto j = script.lines();
  EXPECT_EQ(j[0]["scene"]["name"], "MainMenu");
  EXPECT_EQ(j[1]["ads"]["banner"], "none") << "still loading";
  EXPECT_EQ(j[2]["ads"]["banner"], "shown");
}

// The test panel is in the main menu only when the build turns it on; the shipped settings do not.
TEST(AdTesterPanel, ABuildSettingPutsItInTheMainMenuAndItPaysIntoCash) {
  test::GameScript shipped;
  ASSERT_EQ(shipped.run("wait 3.5\nprint scene\n"), 0) << shipped.err.str();
  EXPECT_EQ(shipped.lines().at(0)["scene"]["name"], "MainMenu");
  EXPECT_FALSE(shipped.game->service<Platform>().settings().adTestPanel);
  EXPECT_EQ(shipped.run("print object AdTester\n"), 1);

  test::GameScript script([](Game& g) {
    BuildSettings s = g.service<Platform>().settings();
    s.adTestPanel = true;
    g.service<Platform>().useSettings(std::move(s));
    g.engine().loadScene(0);
  });
  ASSERT_EQ(script.run("wait 3.5\nprint scene\n"), 0) << script.err.str();
  GameObject* button = script.game->engine().find("Canvas/AdTester/ShowRewarded");
  ASSERT_NE(button, nullptr);
  for (const char* name : {"ShowBanner", "HideBanner", "DestroyBanner", "ShowInterstitial"}) {
    EXPECT_NE(script.game->engine().find(std::string("Canvas/AdTester/") + name), nullptr) << name;
  }
  ASSERT_TRUE(button->getComponent<Button>()->click());
  const auto j = [&] {
    EXPECT_EQ(script.run("frames 2\nad-reward\nframes 3\nad-close\nframes 3\n"
                         "print object AdTester/Cash\nprint prefs\n"),
              0)
        << script.err.str();
    return script.lines();
  }();
  EXPECT_EQ(j.at(0)["object"]["components"][0]["text"], "1000");
  EXPECT_EQ(j.at(1)["prefs"]["Cash"], 1000);
  EXPECT_LT(j.at(1)["prefs"].value("CurrentCash", 0), 1000) << "the test balance is its own key";
}

// From the intro, where the facade starts, into level 1 with the briefing confirmed.
struct RewardedMission : ::testing::Test {
  test::GameScript script;
  void SetUp() override {
    // The way in shows an interstitial: the viewer closes it first.
    ASSERT_EQ(script.run("wait 3.5\nto-mission 1\nclick OnClickObjectivePanelOk\nframes 2\n"
                         "ad-close\nframes 3\n"),
              0)
        << script.err.str();
  }
  std::vector<nlohmann::json> run(const std::string& text) {
    EXPECT_EQ(script.run(text), 0) << script.err.str();
    return script.lines();
  }
  static std::string label(const nlohmann::json& object) {
    return object["object"]["components"][0]["text"].get<std::string>();
  }
};

TEST_F(RewardedMission, TheRevivalIsPaidOnlyByAVideoWatchedToTheEnd) {
  auto j =
      run("kill Player0\nframes 1\nprint object RewardScreen\nprint object Revive/Label\n"
          "click OnClickWatchVideo\nframes 2\nprint ads\nad-close\nframes 3\n"
          "print object RewardScreen\nprint mission\n");
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(j[0]["object"]["activeSelf"], true);
  EXPECT_EQ(label(j[1]), "Revive");
  EXPECT_EQ(j[2]["ads"]["rewarded"], "showing");
  EXPECT_EQ(j[3]["object"]["activeSelf"], true) << "closed early: still down, still offered";
  EXPECT_EQ(j[4]["mission"]["playerHealth"], 0);

  // The next video is still loading: the button says so and shows nothing.
  j = run("click OnClickWatchVideo\nframes 2\nprint object Revive/Label\nprint ads\n");
  EXPECT_EQ(label(j[0]), "No video available");
  EXPECT_EQ(j[1]["ads"]["shows"]["rewarded"], 1);

  j =
      run("wait 2\nclick OnClickWatchVideo\nframes 2\nad-reward\nframes 3\nad-close\n"
          "frames 3\nprint object RewardScreen\nprint mission\nprint time\n");
  EXPECT_EQ(j[0]["object"]["activeSelf"], false);
  EXPECT_GT(j[1]["mission"]["playerHealth"].get<float>(), 0.f);
  EXPECT_EQ(j[1]["mission"]["isEnd"], false);
  EXPECT_EQ(j[2]["time"]["timeScale"], 1);
}

TEST_F(RewardedMission, ExtraTimeIsPaidOnlyByAVideoWatchedToTheEnd) {
  GamePlay::current(*script.game)->setTimeLeft(30.5f);
  auto j =
      run("wait 1\nclick OnClickWatchVideo\nframes 2\nad-close\nframes 3\nprint mission\n"
          "print object WatchVideoForTime\n");
  EXPECT_LT(j[0]["mission"]["timeCount"].get<float>(), 30.f) << "closed early pays nothing";
  EXPECT_EQ(j[1]["object"]["activeSelf"], true);

  j =
      run("wait 2\nclick OnClickWatchVideo\nframes 2\nad-reward\nframes 3\nad-close\n"
          "frames 3\nprint mission\nprint object WatchVideoForTime\n");
  EXPECT_GT(j[0]["mission"]["timeCount"].get<float>(), 119.f);
  EXPECT_EQ(j[1]["object"]["activeSelf"], false);
}

}  // namespace
}  // namespace cp::app
