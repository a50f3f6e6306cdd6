// A full-screen ad over a mission holds it still, and what a video pays lands on a mission that
// is still being played.
#include <gtest/gtest.h>

#include <vector>

#include "MissionTestFixture.h"
#include "flow/Platform.h"
#include "mission/PlayerAutoMovement.h"
#include "monetisation/AdManager.h"
#include "platform/kit/Health.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Button.h"

namespace cp::test {
namespace {

// A mission with the ad facade started and its ads loaded, as a run reaches it from the menus.
class AdPause : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& facade = m.engine().createObject("AdManager");
    facade.addComponent<AdManager>(m.game().service<Platform>().settings());
    m.engine().dontDestroyOnLoad(facade);
    m.seconds(1.5f);  // the loads end
    ASSERT_TRUE(AdManager::RewardedAdAvailabilty(m.game()));
  }
  sdk::AdsNetwork& network() { return m.game().service<Platform>().ads(); }
  // The video button under `holder` (the +Time button, the revival offer's Revive).
  static Button& videoButton(GameObject& holder) {
    std::vector<Button*> buttons;
    holder.getComponentsInChildren(buttons, true);
    for (Button* b : buttons) {
      if (b->boundTo(Button::Event::Click, "OnClickWatchVideo", std::nullopt)) return *b;
    }
    throw std::runtime_error("no video button under " + holder.name());
  }
  std::vector<glm::vec3> enemyPositions() {
    std::vector<glm::vec3> out;
    for (GameObject* e : m.wave(0)) out.push_back(e->transform().position());
    return out;
  }

  MissionGame m;
};

TEST_F(AdPause, ExtraTimeWatchedWithTheClockNearlyOutLandsOnTheLiveMission) {
  m.start(1);
  GamePlay& gp = m.gamePlay();
  m.seconds(3.f);
  gp.setTimeLeft(20.f);
  m.frames(1);
  GameObject* extra = gp.watchVideoForTimeButton.get();
  ASSERT_TRUE(extra && extra->activeInHierarchy());
  ASSERT_TRUE(videoButton(*extra).click());
  ASSERT_TRUE(AdManager::FullScreenAdShowing(m.game()));
  const float left = gp.timeLeft();
  const glm::vec3 where = gp.player->transform().position();
  const std::vector<glm::vec3> enemies = enemyPositions();

  m.seconds(31.f);  // longer than the video and than the time that was left
  EXPECT_EQ(m.state().gameState, GameConstantLocal::GameState::none);
  EXPECT_NEAR(gp.timeLeft(), left, 0.02f) << "the clock stood still behind the video";
  EXPECT_EQ(gp.player->transform().position(), where) << "the run stood still";
  EXPECT_EQ(enemyPositions(), enemies);

  network().completeRewardedVideo();
  m.frames(3);
  EXPECT_NEAR(gp.timeLeft(), GamePlay::kExtraTimeSeconds, 0.02f);
  EXPECT_EQ(m.engine().timeScale(), 0.f) << "still held until the viewer closes the video";
  network().closeShownAd();
  m.frames(1);
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  m.seconds(1.f);
  EXPECT_LT(gp.timeLeft(), GamePlay::kExtraTimeSeconds - 0.9f) << "the mission runs on";
  EXPECT_FALSE(gp.ended());
}

TEST_F(AdPause, ARevivalPaidBeforeTheVideoIsClosedIsNotShotAwayBehindIt) {
  m.start(1);
  GamePlay& gp = m.gamePlay();
  m.seconds(8.f);  // in cover, the first wave shooting
  m.kill(*gp.player);
  m.frames(1);
  ASSERT_TRUE(gp.rewardScreen->activeSelf());
  ASSERT_TRUE(videoButton(*gp.rewardScreen).click());
  ASSERT_TRUE(AdManager::FullScreenAdShowing(m.game()));
  m.seconds(2.f);
  network().completeRewardedVideo();
  m.frames(3);
  // Paid: the offer is gone and the player is up, but the ad still covers the screen.
  EXPECT_FALSE(gp.rewardScreen->activeSelf());
  kit::Health& health = *gp.playerHealth();
  EXPECT_FLOAT_EQ(health.health, health.maxHealth);
  EXPECT_EQ(m.engine().timeScale(), 0.f);
  m.seconds(10.f);
  EXPECT_FLOAT_EQ(health.health, health.maxHealth) << "nobody fired while the video was up";
  EXPECT_TRUE(gp.motor()->isAlive());

  network().closeShownAd();
  m.frames(2);
  EXPECT_EQ(m.engine().timeScale(), 1.f) << "the revival's own resume, kept through the hold";
  EXPECT_FALSE(gp.ended());
  EXPECT_EQ(m.state().gameState, GameConstantLocal::GameState::none);
}

TEST_F(AdPause, AnInterstitialOverTheObjectivePanelLeavesItPausedAndOneOverTheRunStopsIt) {
  m.load(1);
  GamePlay& gp = m.gamePlay();
  AdManager::ShowInterstitialAd(m.game());
  ASSERT_TRUE(AdManager::FullScreenAdShowing(m.game()));
  m.seconds(1.f);
  network().closeShownAd();
  m.frames(2);
  EXPECT_EQ(m.engine().timeScale(), 0.f) << "the objective panel still holds the mission";

  gp.OnClickObjectivePanelOk();
  m.seconds(0.5f);
  ASSERT_TRUE(gp.autoMovement()->isMoving());
  m.seconds(2.f);  // a new interstitial loads
  AdManager::ShowInterstitialAd(m.game());
  ASSERT_TRUE(AdManager::FullScreenAdShowing(m.game()));
  m.frames(2);
  const glm::vec3 where = gp.player->transform().position();
  const float left = gp.timeLeft();
  m.seconds(3.f);
  EXPECT_EQ(gp.player->transform().position(), where);
  EXPECT_FLOAT_EQ(gp.timeLeft(), left);
  network().closeShownAd();
  m.seconds(0.5f);
  EXPECT_NE(gp.player->transform().position(), where);
  EXPECT_LT(gp.timeLeft(), left);
}

}  // namespace
}  // namespace cp::test
