#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScript.h"
#include "mission/GamePlay.h"
#include "monetisation/AdManager.h"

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
