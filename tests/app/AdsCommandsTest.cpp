#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "monetisation/AdManager.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::app {
namespace {

// The real intro scene, where the ad facade starts and requests its three ads.
struct AdsFixture : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<Game> game;
  std::ostringstream out, err;
  std::unique_ptr<ScriptContext> ctx;

  void SetUp() override {
    GameOptions o;
    o.dataDir = dir.path();
    game = std::make_unique<Game>(o);
    registerScenes(*game);
    game->engine().loadScene(0);
    ctx = std::make_unique<ScriptContext>(ScriptContext{*game, 1.f / 60.f, out});
    ctx->frames(1);
  }
  nlohmann::json run(const std::string& script) {
    out.str("");
    const auto path = dir.path() / "ads.script";
    std::ofstream(path) << script;
    EXPECT_EQ(runScript(*ctx, path.string(), err), 0) << err.str();
    return nlohmann::json::parse(out.str())["ads"];
  }
};

TEST_F(AdsFixture, InterstitialCycleSeenThroughPrintAdsAndAdClose) {
  auto ads = run("wait 1.5\nprint ads\n");
  EXPECT_EQ(ads["interstitial"], "loaded");
  EXPECT_EQ(ads["rewarded"], "loaded");
  EXPECT_EQ(ads["shows"]["interstitial"], 0);

  AdManager::ShowInterstitialAd(*game);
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
  AdManager::RewardedAdReward(*game) += AdReward([&paid] { ++paid; });
  AdManager::ShowRewardedAd(*game);
  EXPECT_EQ(run("frames 1\nprint ads\n")["rewarded"], "showing");
  const auto ads = run("ad-reward\nframes 3\nad-close\nframes 3\nprint ads\n");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(ads["rewarded"], "loading");
  EXPECT_EQ(ads["shows"]["rewarded"], 1);
}

}  // namespace
}  // namespace cp::app
