/*
 * Presses the ad test panel's buttons in a running game and checks what reaches the ad network,
 * the test balance and the reward subscriptions. A press goes from the bound button to the panel
 * and on to the network; a video watched to its end comes back as a payout under the "Cash"
 * setting. Videos need time to load, so a test calls `loaded()` before a press that should show
 * one, while pressing too early is a case of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowTestSupport.h"
#include "monetisation/AdManager.h"
#include "monetisation/AdTester.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cp {
namespace {

// The test panel with a button per operation, each bound with itself as the argument, next to
// a started facade.
struct TesterFixture {
  // Declared first because `game` and `network` are references taken from it during construction.
  test::FlowGame flow;
  Game& game = flow.game();
  sdk::AdsNetwork& network = game.service<Platform>().ads();
  AdTester* tester = nullptr;
  Text* cash = nullptr;

  TesterFixture() {
    Engine& engine = flow.engine();
    engine.createObject("AdManager").addComponent<AdManager>(test::flowSettings());
    GameObject& panel = engine.createObject("AdTester");
    tester = &panel.addComponent<AdTester>();
    cash = &engine.createObject("Cash", &panel.transform()).addComponent<Text>();
    tester->cash = *cash;
    for (const char* name : {"ShowBanner", "HideBanner", "DestroyBanner", "ShowInterstitial",
                             "ShowRewarded", "Unrelated"}) {
      tester->bind(engine.createObject(name, &panel.transform()).addComponent<Button>());
    }
    flow.frames(1);
  }
  void press(const char* name) {
    // The path includes the parent: "ShowBanner" is looked up as "AdTester/ShowBanner". A failed
    // ASSERT leaves only this helper, so the test body still runs on.
    GameObject* button = flow.engine().find(std::string("AdTester/") + name);
    ASSERT_NE(button, nullptr);
    button->getComponent<Button>()->click();
  }
  // 0.4 s is 24 frames, past the 0.25 s load time set by `flowSettings()`.
  void loaded() { flow.seconds(0.4f); }
  void watchToTheEnd() {
    ASSERT_TRUE(network.completeRewardedVideo());
    flow.frames(2);
    network.closeShownAd();
    flow.frames(2);
  }
  int testCash() { return game.settings().getInt("Cash", 0); }
};

TEST(AdTester, ButtonsDriveTheOperationNamedByTheirObject) {
  TesterFixture f;
  f.loaded();
  f.press("ShowBanner");
  EXPECT_EQ(f.network.snapshot().banner, "shown");
  f.press("HideBanner");
  EXPECT_EQ(f.network.snapshot().banner, "hidden");
  f.press("ShowInterstitial");
  EXPECT_EQ(f.network.snapshot().interstitial, "showing");
  f.network.closeShownAd();
  f.press("Unrelated");
  f.press("DestroyBanner");
  EXPECT_EQ(f.network.snapshot().banner, "destroyed");
  // Read after the last press, so a show wrongly started by "Unrelated" would raise one of these
  // totals.
  const sdk::AdCounters c = f.network.counters();
  EXPECT_EQ(c.bannerShows, 1u);
  EXPECT_EQ(c.interstitialShows, 1u);
  EXPECT_EQ(c.rewardedShows, 0u);
}

TEST(AdTester, EachViewingPaysAThousandIntoTheTestBalanceShownEveryFrame) {
  TesterFixture f;
  f.game.settings().setInt("CurrentCash", 77);
  f.loaded();
  f.press("ShowRewarded");
  f.watchToTheEnd();
  EXPECT_EQ(f.testCash(), 1000);
  EXPECT_EQ(f.cash->text, "1000");
  EXPECT_EQ(AdManager::RewardedAdReward(f.game).subscriberCount(), 0u) << "paid, then gone";
  f.loaded();
  // The first payout removed its subscription, so this press has to make a new one: 1000 + 1000 =
  // 2000.
  f.press("ShowRewarded");
  f.watchToTheEnd();
  EXPECT_EQ(f.testCash(), 2000);
  EXPECT_EQ(f.game.settings().getInt("CurrentCash", 0), 77) << "the game's cash is another key";
}

// Presses while no video is loaded leave a subscription each; the next payout honours every
// one of them and clears them all.
TEST(AdTester, PressesWhileNothingIsLoadedPayOncePerSubscriptionLater) {
  TesterFixture f;
  f.press("ShowRewarded");
  f.press("ShowRewarded");
  EXPECT_FALSE(f.network.fullScreenAdShown()) << "still loading: nothing shown";
  EXPECT_EQ(AdManager::RewardedAdReward(f.game).subscriberCount(), 2u);
  f.loaded();
  // Adds a third subscription to the two still waiting, so a single viewing pays 3 x 1000 = 3000.
  f.press("ShowRewarded");
  f.watchToTheEnd();
  EXPECT_EQ(f.testCash(), 3000);
  EXPECT_EQ(AdManager::RewardedAdReward(f.game).subscriberCount(), 0u);
  f.loaded();
  // Goes straight to the facade, not through the panel, so no subscription is made for this
  // viewing.
  AdManager::ShowRewardedAd(f.game);
  f.watchToTheEnd();
  EXPECT_EQ(f.testCash(), 3000) << "no subscription left: the payout is lost";
}

}  // namespace
}  // namespace cp
