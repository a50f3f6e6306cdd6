/*
 * Opens the results screen on prepared mission outcomes and checks what it shows, pays, stores and
 * opens. A test fills the shared GameConstantLocal state, opens the "GameOver" scene, lets game
 * time pass and then reads panels, texts and stored settings. Settings last across the scenes
 * opened within one test, so earlier clears affect later ones through the cash, the best stars and
 * the rating state. The RateUs value matters most for timing, because a visible rating prompt
 * holds back the star animation.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "flow/Platform.h"
#include "menus/MenuTestSupport.h"
#include "results/GameOver.h"
#include "state/PrefKeys.h"

namespace cp {
namespace {

using GameState = GameConstantLocal::GameState;

// A finished mission handed to the results screen, as the mission scene leaves it.
struct Mission {
  GameState state = GameState::LevelCleared;
  int level = 1;
  int kills = 0;
  int headshots = 0;
};

class ResultsScreen : public ::testing::Test {
 protected:
  test::MenuGame g;

  // `required` sets the mission's objectives, as its set-up would have.
  void finish(const Mission& m, const std::function<void(GameConstantLocal&)>& required = {}) {
    // The reset comes first so nothing from an earlier mission carries over, and the scene is
    // opened last because the screen works from these values. `required` runs after the plain
    // fields and can override them.
    GameConstantLocal& k = g.k();
    k.resetForMissionStart();
    k.gameState = m.state;
    k.LevelNo = m.level;
    k.killsCount = m.kills;
    k.headshotCount = m.headshots;
    if (required) required(k);
    g.open("GameOver");
  }
  int cash() { return g.settings().getInt("CurrentCash", 0); }
  // Counts the active children of the star holder from kFirstEarnedStarChild on; children before
  // that index are not earned stars and are left out.
  int starsShown() {
    Transform& holder = g.object("Canvas/Stars").transform();
    int n = 0;
    for (int i = GameOver::kFirstEarnedStarChild; i < holder.childCount(); ++i) {
      n += holder.child(i).gameObject().activeSelf() ? 1 : 0;
    }
    return n;
  }
  std::vector<std::string> opened() { return g.game().service<Platform>().device().openedUrls(); }
};

// The steps between levels are uneven, so a fixed whole-number step would not do: 109 to 153 is
// 44, 153 to 196 is 43, and level 1 to 2 adds only 21.
TEST(GameOverReward, PaysTheLevelInSinglePrecision) {
  const std::pair<int, int> table[] = {{1, 88},   {2, 109},  {3, 153},   {4, 196},
                                       {10, 456}, {20, 889}, {29, 1279}, {30, 1323}};
  for (auto [level, pay] : table) EXPECT_EQ(GameOver::missionReward(level), pay) << level;
}

// Each end state shows its own panel and line; only a clear pays and shows the tally.
TEST_F(ResultsScreen, EachEndStateShowsItsPanelAndLine) {
  struct Row {
    GameState state;
    const char* line;
    bool failedPanel;
    bool clearPanel;
  };
  const Row rows[] = {
      {GameState::LevelFailed, "YOU WERE KILLED.", true, false},
      {GameState::TimesUp, "TIMES UP.", true, false},
      {GameState::AllyKilled, "ALLY KILLED.", true, false},
      {GameState::CivilianKilled, "Civilian Killed.", true, false},
      {GameState::LevelCleared, "", false, true},
      {GameState::none, "", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(toString(row.state));
    // The balance is kept from row to row, so the pay is measured as a difference.
    const int before = cash();
    finish({row.state, 4, 6, 2});
    g.seconds(3.f);
    EXPECT_EQ(g.active("GameOverPanel"), row.failedPanel);
    EXPECT_EQ(g.text("LevelFailedText"), row.line);
    EXPECT_EQ(g.active("LevelClearPanel"), row.clearPanel);
    EXPECT_FALSE(g.active("AllLevelClearPanel"));
    EXPECT_EQ(g.active("MissionRewardScreen"), row.clearPanel);
    // Level 4 pays 196, six kills at 3 add 18 and two headshots at 5 add 10, 224 in all.
    EXPECT_EQ(cash() - before, row.clearPanel ? 196 + 18 + 10 : 0);
    // The clear itself is worth one star; finish() sets no objectives here. This is the first
    // clear on record, so no prompt delays it.
    EXPECT_EQ(starsShown(), row.clearPanel ? 1 : 0);
    EXPECT_EQ(g.engine().timeScale(), 1.f);
  }
}

// The screen opens on a short tune that tells the outcome, heard once.
TEST_F(ResultsScreen, AStingerTellsTheOutcome) {
  const std::pair<GameState, const char*> rows[] = {{GameState::LevelCleared, "mission-cleared"},
                                                    {GameState::TimesUp, "mission-failed"},
                                                    {GameState::AllyKilled, "mission-failed"}};
  for (auto [state, clip] : rows) {
    SCOPED_TRACE(toString(state));
    finish({state, 2, 0, 0});
    g.frames(2);
    const AudioSource* stinger = g.object("Canvas/Stinger").getComponent<AudioSource>();
    ASSERT_NE(stinger, nullptr);
    ASSERT_TRUE(stinger->clip);
    EXPECT_EQ(stinger->clip->name, clip);
    EXPECT_TRUE(stinger->isPlaying());
    EXPECT_FALSE(stinger->loop);
    // A serial of 1 means the clip was started once and not again in the second frame.
    EXPECT_EQ(stinger->startSerial(), 1u);
  }
}

// The 88 for level 1 is added to the stored 40, giving 128, while the total on screen shows only
// what this mission earned.
TEST_F(ResultsScreen, FirstLevelClearedEmptyHandedPaysEightyEight) {
  g.settings().setInt("CurrentCash", 40);
  finish({GameState::LevelCleared, 1, 0, 0});
  EXPECT_EQ(cash(), 128);
  EXPECT_EQ(g.text("MissionValue"), "88");
  EXPECT_EQ(g.text("KillsX"), "0 x 3");
  EXPECT_EQ(g.text("KillsValue"), "0");
  EXPECT_EQ(g.text("HeadshotsX"), "0 x 5");
  EXPECT_EQ(g.text("TotalValue"), "88");
  EXPECT_TRUE(g.pressable("onClickNext"));
}

TEST_F(ResultsScreen, LastLevelPaysKillsAndHeadshotsAndOffersNoNextLevel) {
  finish({GameState::LevelCleared, 30, 10, 4});
  // 1323 for level 30, plus 10 x 3 and 4 x 5, on an empty balance.
  EXPECT_EQ(cash(), 1373);
  EXPECT_EQ(g.text("KillsX"), "10 x 3");
  EXPECT_EQ(g.text("KillsValue"), "30");
  EXPECT_EQ(g.text("HeadshotsX"), "4 x 5");
  EXPECT_EQ(g.text("HeadshotsValue"), "20");
  EXPECT_EQ(g.text("TotalValue"), "1373");
  // After the last level this panel takes the place of LevelClearPanel, and the next button cannot
  // be pressed.
  EXPECT_TRUE(g.active("AllLevelClearPanel"));
  EXPECT_FALSE(g.active("LevelClearPanel"));
  EXPECT_FALSE(g.pressable("onClickNext"));
  EXPECT_TRUE(g.pressable("onClickReStart"));
  EXPECT_TRUE(g.pressable("onClickSelectLevel"));
  EXPECT_TRUE(g.pressable("onClickMainMenu"));
}

// Every objective counts only when the level asks for it and the mission met it.
TEST_F(ResultsScreen, StarsCountTheRequiredObjectivesThatWereMet) {
  g.settings().setInt("RateUs", 4);  // no prompt to hold the stars
  struct Row {
    const char* what;
    std::function<void(GameConstantLocal&)> setUp;
    int stars;
  };
  const Row rows[] = {
      {"no objectives", [](GameConstantLocal&) {}, 1},
      {"head shots met",
       [](GameConstantLocal& k) {
         k.HeadShotsRequired = 3;
         k.headshotCount = 3;
       },
       2},
      {"head shots short",
       [](GameConstantLocal& k) {
         k.HeadShotsRequired = 3;
         k.headshotCount = 2;
       },
       1},
      {"head shots not asked", [](GameConstantLocal& k) { k.headshotCount = 9; }, 1},
      {"time met exactly",
       [](GameConstantLocal& k) {
         // More is better for this value: 40 meets a requirement of 40, and 39 in the next row
         // falls short.
         k.CompleterInGivenTimeRequired = 40.f;
         k.timeAtEnd = 40;
       },
       2},
      {"time short",
       [](GameConstantLocal& k) {
         k.CompleterInGivenTimeRequired = 40.f;
         k.timeAtEnd = 39;
       },
       1},
      {"health at 50",
       [](GameConstantLocal& k) {
         // The limit is inclusive in spite of the field's name: 50 earns the star and 49 does not.
         k.HealthMoreThen50Required = true;
         k.lifeAtEnd = 50;
       },
       2},
      {"health at 49",
       [](GameConstantLocal& k) {
         k.HealthMoreThen50Required = true;
         k.lifeAtEnd = 49;
       },
       1},
      {"lock broken",
       [](GameConstantLocal& k) {
         k.BreakPrisonLockRequired = true;
         k._prisonDoorUnlocked = true;
       },
       2},
      {"lock standing", [](GameConstantLocal& k) { k.BreakPrisonLockRequired = true; }, 1},
      {"ally healthy",
       [](GameConstantLocal& k) {
         k.AllyHealthMoreThen50Required = true;
         k.allyLifeAtEnd = 80;
       },
       2},
      {"two met",
       [](GameConstantLocal& k) {
         k.HealthMoreThen50Required = true;
         k.lifeAtEnd = 90;
         k.AllyHealthMoreThen50Required = true;
         k.allyLifeAtEnd = 60;
       },
       3},
  };
  // Raised before use, so the rows run on levels 2 to 13. Each needs a level of its own because
  // the best stars are kept: a one-star row after a two-star row on the same level would read back
  // 2.
  int level = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GameConstantLocal& k = g.k();
    k.resetForMissionStart();
    k.gameState = GameState::LevelCleared;
    k.LevelNo = ++level;
    row.setUp(k);
    g.open("GameOver");
    // Stars come 0.8 seconds apart, so two stars need 1.6 seconds and the test waits 1.7. A
    // surplus star would not be visible yet, which is why the earned value is checked as well.
    g.seconds(0.8f * static_cast<float>(row.stars) + 0.1f);
    EXPECT_EQ(g.controller<GameOver>().starsEarnedValue(), row.stars);
    EXPECT_EQ(g.settings().getInt(keys::starsName(level), 0), row.stars);
    EXPECT_EQ(starsShown(), row.stars);
  }
}

// The checks fall at 0.75, 0.85, 1.55 and 1.65 seconds, just before and just after the stars due
// at 0.8 and 1.6.
TEST_F(ResultsScreen, StarsAppearOneEveryEightTenthsOfASecond) {
  g.settings().setInt("RateUs", 4);
  GameConstantLocal& k = g.k();
  k.resetForMissionStart();
  k.gameState = GameState::LevelCleared;
  k.LevelNo = 5;
  k.HealthMoreThen50Required = true;
  k.lifeAtEnd = 100;
  g.open("GameOver");
  EXPECT_EQ(starsShown(), 0);
  g.seconds(0.75f);
  EXPECT_EQ(starsShown(), 0);
  g.seconds(0.1f);
  EXPECT_EQ(starsShown(), 1);
  g.seconds(0.7f);
  EXPECT_EQ(starsShown(), 1);
  g.seconds(0.1f);
  EXPECT_EQ(starsShown(), 2);
}

TEST_F(ResultsScreen, AReplayNeverLowersTheBestStarsButShowsItsOwn) {
  g.settings().setInt("RateUs", 4);
  // Level 7 starts with a better result than the replay's single star. The stored 3 must stay
  // while the screen shows 1.
  g.settings().setInt("Stars7", 3);
  g.settings().setInt("Stars12", 1);
  finish({GameState::LevelCleared, 7, 0, 0});
  g.seconds(3.f);
  EXPECT_EQ(g.settings().getInt("Stars7", 0), 3);
  EXPECT_EQ(starsShown(), 1);
  // Level 1's clear touches neither the key of level 7 nor that of level 12.
  finish({GameState::LevelCleared, 1, 0, 0});
  g.seconds(3.f);
  EXPECT_EQ(g.settings().getInt("Stars1", 0), 1);
  EXPECT_EQ(g.settings().getInt("Stars12", 0), 1);
}

// The prompt's cycle: never on the first clear, on the second; after "later" it skips two clears;
// after "yes" it never comes again. While it is up the stars wait for it.
TEST_F(ResultsScreen, RatingPromptComesAtItsClearsAndHoldsTheStars) {
  // Plays one more clear of the same level and tells whether the prompt came up. The stored RateUs
  // decides: 0 becomes 1 without a prompt, 1 shows it, 3 and 2 count down by one per clear, and 4
  // means never again.
  auto clear = [&] {
    finish({GameState::LevelCleared, 2, 0, 0});
    return g.active("RateUsScreen");
  };
  EXPECT_FALSE(clear());
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 1);
  g.seconds(1.f);
  EXPECT_EQ(starsShown(), 1);

  EXPECT_TRUE(clear());
  g.seconds(2.f);
  EXPECT_EQ(starsShown(), 0) << "the stars wait for the prompt";
  // Showing the prompt does not change the value; only an answer does.
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 1);
  ASSERT_TRUE(g.click("onClickRateUsLater"));
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 3);
  EXPECT_FALSE(g.active("RateUsScreen"));
  // The star delay starts when the prompt closes, not when the screen opened, so the first star is
  // there 0.9 seconds after the answer.
  g.seconds(0.9f);
  EXPECT_EQ(starsShown(), 1);

  // "Later" stored 3, so this clear counts down to 2 and the next to 1, both without a prompt. The
  // third finds 1 and asks again.
  EXPECT_FALSE(clear());
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 2);
  EXPECT_FALSE(clear());
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 1);
  EXPECT_TRUE(clear());

  const std::string page = g.game().service<Platform>().settings().ownStorePage();
  ASSERT_TRUE(g.click("onClickRateUsYes"));
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 4);
  EXPECT_FALSE(g.active("RateUsScreen"));
  // Together the two waits place the opening of the store page between 1.4 and 1.6 seconds after
  // "yes".
  g.seconds(1.4f);
  EXPECT_TRUE(opened().empty());
  g.seconds(0.2f);
  EXPECT_EQ(opened(), std::vector<std::string>{page});

  for (int i = 0; i < 4; ++i) EXPECT_FALSE(clear());
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 4);
}

// The best stars are stored when the results are known; the prompt only holds the animation, so
// leaving from it keeps the clear's stars.
TEST_F(ResultsScreen, LeavingFromTheRatingPromptKeepsTheStars) {
  g.settings().setInt("RateUs", 1);
  // Three headshots against two required add a second star to the one for the clear.
  finish({GameState::LevelCleared, 5, 3, 3}, [](GameConstantLocal& k) { k.HeadShotsRequired = 2; });
  ASSERT_TRUE(g.active("RateUsScreen"));
  // Both stars are already stored while the prompt is up and none has been shown.
  EXPECT_EQ(g.settings().getInt("Stars5", 0), 2);
  EXPECT_EQ(starsShown(), 0);
  ASSERT_TRUE(g.click("onClickSelectLevel"));
  g.frames(2);
  EXPECT_EQ(g.settings().getInt("Stars5", 0), 2);
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 1) << "the prompt changed nothing stored";
}

// The cleared panel's flash and burst play once and remove themselves.
TEST_F(ResultsScreen, TheClearedPanelsEffectsGoAfterTheirTime) {
  finish({GameState::LevelCleared, 3, 0, 0});
  ASSERT_NE(g.find("LevelClearPanel/Flash"), nullptr);
  ASSERT_NE(g.find("LevelClearPanel/Burst"), nullptr);
  // At 0.3 seconds the flash is gone and the burst is still there; by 1.1 seconds the burst has
  // gone too.
  g.seconds(0.3f);
  EXPECT_EQ(g.find("LevelClearPanel/Flash"), nullptr);
  EXPECT_NE(g.find("LevelClearPanel/Burst"), nullptr);
  g.seconds(0.8f);
  EXPECT_EQ(g.find("LevelClearPanel/Burst"), nullptr);
  EXPECT_NE(g.find("AllLevelClearPanel/Burst"), nullptr) << "a panel never shown keeps its own";
}

TEST_F(ResultsScreen, PayNearTheTopOfTheBalanceStopsThere) {
  // Only 47 below INT_MAX, so adding 1373 would overflow an int. The balance stops at the maximum,
  // while the tally still shows the full pay.
  g.settings().setInt("CurrentCash", 2147483600);
  finish({GameState::LevelCleared, 30, 10, 4});
  EXPECT_EQ(cash(), INT_MAX);
  EXPECT_EQ(g.text("TotalValue"), "1373");
}

TEST_F(ResultsScreen, ADamagedRatingStateStartsOver) {
  g.settings().setInt("RateUs", -7);
  finish({GameState::LevelCleared, 2, 0, 0});
  EXPECT_FALSE(g.active("RateUsScreen"));
  // The -7 is handled like 0, so this clear counts as the first: no prompt, and 1 is stored.
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 1);
  EXPECT_TRUE(g.log().contains("GameOver: stored RateUs -7 is below 0; counted as never asked"));
}

TEST_F(ResultsScreen, RateButtonLeavesThePromptUpAndOpensTheStoreSooner) {
  g.settings().setInt("RateUs", 1);
  finish({GameState::LevelCleared, 3, 0, 0});
  ASSERT_TRUE(g.click("onClickRateUs"));
  EXPECT_TRUE(g.active("RateUsScreen"));
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 4);
  // Within 0.8 seconds the page has opened, where "yes" takes at least 1.4. The star shows that
  // this button releases the animation even though the prompt stays visible.
  g.seconds(0.8f);
  EXPECT_EQ(opened().size(), 1u);
  EXPECT_EQ(starsShown(), 1);
}

TEST_F(ResultsScreen, NextRaisesTheLevelOnceAndOpensGunSelection) {
  finish({GameState::LevelCleared, 6, 0, 0});
  ASSERT_TRUE(g.click("onClickNext"));
  // The result is left unchecked on purpose; what matters is that the level is 7 and not 8
  // afterwards.
  g.click("onClickNext");  // a second press while loading changes nothing
  EXPECT_EQ(g.k().LevelNo, 7);
  EXPECT_TRUE(g.active("LoadingScreen"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("ObjectSelection"));
  EXPECT_EQ(g.engine().activeSceneIndex(), 3);
  // Checked again after loading, in case the scene change itself raised the level.
  EXPECT_EQ(g.k().LevelNo, 7);
}

TEST_F(ResultsScreen, WaysOnwardOpenTheirScenes) {
  struct Row {
    const char* handler;
    const char* scene;
    int levelAfter;  // level selection pre-selects the newest open level
  };
  const Row rows[] = {{"onClickReStart", "GamePlay", 8},
                      {"OnClickSelectGun", "ObjectSelection", 8},
                      {"onClickSelectLevel", "LevelSelection", 1},
                      {"onClickMainMenu", "MainMenu", 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.handler);
    // The previous row left the results screen, so each row sets up the failed mission and opens
    // it anew.
    finish({GameState::LevelFailed, 8, 0, 0});
    ASSERT_TRUE(g.click(row.handler));
    MenuPilot pilot(g.game());
    EXPECT_TRUE(pilot.waitForScene(row.scene));
    EXPECT_EQ(g.k().LevelNo, row.levelAfter);
  }
}

TEST_F(ResultsScreen, AFailedMissionEarnsNoStarsWhateverIsPressed) {
  finish({GameState::TimesUp, 9, 0, 0});
  GameOver& screen = g.controller<GameOver>();
  // Called on the controller directly, so the test does not depend on these buttons being
  // pressable after a failure. Each call opens one page, hence two below, but neither may start
  // the stars.
  screen.onClickMoreGames();
  screen.onClickRateUs();
  g.seconds(2.f);
  EXPECT_EQ(g.settings().getInt("Stars9", 0), 0);
  EXPECT_EQ(starsShown(), 0);
  EXPECT_EQ(opened().size(), 2u);
}

TEST_F(ResultsScreen, MoreGamesOpensThePublisherPage) {
  finish({GameState::LevelFailed, 8, 0, 0});
  // Set before the clear so that no prompt comes up. The failed mission before it must leave no
  // trace: exactly one page is opened, and the one star stored comes from the clear.
  g.settings().setInt("RateUs", 4);
  finish({GameState::LevelCleared, 8, 0, 0});
  g.seconds(1.f);
  ASSERT_TRUE(g.click("onClickMoreGames"));
  EXPECT_EQ(opened(),
            std::vector<std::string>{g.game().service<Platform>().settings().publisherPageUrl});
  EXPECT_EQ(g.settings().getInt("Stars8", 0), 1);
}

}  // namespace
}  // namespace cp
