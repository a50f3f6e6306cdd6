#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "GameScript.h"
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

}  // namespace
}  // namespace cp::app
