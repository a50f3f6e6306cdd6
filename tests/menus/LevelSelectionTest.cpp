/*
 * Opens the level selection screen with different saved progress and checks which of the thirty
 * levels are open, which one is highlighted and what mission text goes with it. UnlockLevel holds
 * the number of levels cleared, so one more than that is open, up to thirty, and the newest open
 * level is selected on arrival. The selection lives in LevelNo, which the screen overwrites when
 * it opens. Settings therefore have to be written before the scene is opened.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menus/LevelSelection.h"
#include "menus/MenuTestSupport.h"
#include "platform/ui/Animator.h"

namespace cp {
namespace {

class LevelScreen : public ::testing::Test {
 protected:
  test::MenuGame g;

  std::string button(int level) { return "Levels/Level" + std::to_string(level); }
  // Face must be showing and Lock must not. A button with both or neither counts as locked here.
  bool unlocked(int level) {
    return g.active(button(level) + "/Face") && !g.active(button(level) + "/Lock");
  }
  bool highlighted(int level) { return g.active(button(level) + "/Face/Highlight"); }
  // Counts the star objects that are switched on, from 0 to 3.
  int stars(int level) {
    int n = 0;
    for (int k = 1; k <= 3; ++k) {
      n += g.object(button(level) + "/Face/Stars/Star" + std::to_string(k)).activeSelf() ? 1 : 0;
    }
    return n;
  }
  // Looks at all thirty buttons, so a result of 1 rules out a highlight left behind on an earlier
  // choice.
  int highlights() {
    int n = 0;
    for (int level = 1; level <= 30; ++level) n += highlighted(level) ? 1 : 0;
    return n;
  }
  std::string statement() { return g.text("MissionStatement"); }
};

TEST_F(LevelScreen, FirstRunOpensOnlyLevelOne) {
  g.k().LevelNo = 17;  // whatever was played last
  g.open("LevelSelection");
  EXPECT_TRUE(unlocked(1));
  for (int level = 2; level <= 30; ++level) EXPECT_FALSE(unlocked(level)) << level;
  EXPECT_TRUE(highlighted(1));
  EXPECT_EQ(highlights(), 1);
  EXPECT_EQ(stars(1), 0);
  EXPECT_EQ(g.k().LevelNo, 1);
  EXPECT_EQ(statement(), "Soldier! take cover and eliminate all the approaching enemies.");
  EXPECT_EQ(g.engine().timeScale(), 1.f);
}

TEST_F(LevelScreen, OpenLevelsShowTheirBestStarsAndTheNewestIsSelected) {
  // Four levels cleared opens levels 1 to 5, and level 5 is selected even though it already has
  // stars.
  g.settings().setInt("UnlockLevel", 4);
  g.settings().setInt("Stars1", 3);
  g.settings().setInt("Stars2", 1);
  g.settings().setInt("Stars5", 2);
  g.settings().setInt("Stars7", 3);  // beyond the open range: never read
  g.open("LevelSelection");
  for (int level = 1; level <= 5; ++level) EXPECT_TRUE(unlocked(level)) << level;
  for (int level = 6; level <= 30; ++level) EXPECT_FALSE(unlocked(level)) << level;
  EXPECT_EQ(stars(1), 3);
  EXPECT_EQ(stars(2), 1);
  EXPECT_EQ(stars(3), 0);
  EXPECT_EQ(stars(4), 0);
  EXPECT_EQ(stars(5), 2);
  EXPECT_EQ(stars(7), 0);
  EXPECT_TRUE(highlighted(5));
  EXPECT_EQ(highlights(), 1);
  EXPECT_EQ(g.k().LevelNo, 5);
  EXPECT_EQ(statement(), "Save the civilians from the enemies trying to kill them.");
}

TEST_F(LevelScreen, EveryLevelClearedOrMoreOpensAllThirty) {
  // 29 cleared opens level 30, the last one. Larger numbers must stop there too and not select a
  // level that does not exist. The same game is reopened for each value.
  for (int stored : {29, 30, 31, 1000}) {
    SCOPED_TRACE(stored);
    g.settings().setInt("UnlockLevel", stored);
    g.open("LevelSelection");
    for (int level = 1; level <= 30; ++level) EXPECT_TRUE(unlocked(level)) << level;
    EXPECT_TRUE(highlighted(30));
    EXPECT_EQ(highlights(), 1);
    EXPECT_EQ(g.k().LevelNo, 30);
    EXPECT_FALSE(statement().empty());
  }
}

TEST_F(LevelScreen, PressingALevelMovesTheOneHighlight) {
  // Opens 15 levels with 15 selected, so pressing 13 is a real move and the old highlight has to
  // go.
  g.settings().setInt("UnlockLevel", 14);
  g.open("LevelSelection");
  ASSERT_TRUE(g.click("OnClickLevelBtn", 13));
  EXPECT_EQ(g.k().LevelNo, 13);
  EXPECT_TRUE(highlighted(13));
  EXPECT_FALSE(highlighted(15));
  EXPECT_EQ(highlights(), 1);
  // Level 13 starts the third round of the six kinds.
  EXPECT_EQ(statement(), "Soldier! take cover and eliminate all the approaching enemies.");
  // Pressing the level that is already selected must leave it selected, not switch it off.
  ASSERT_TRUE(g.click("OnClickLevelBtn", 13));
  EXPECT_TRUE(highlighted(13));
  EXPECT_EQ(highlights(), 1);
  ASSERT_TRUE(g.click("OnClickLevelBtn", 3));
  EXPECT_EQ(statement(), "Its sniper time. Kill the enemies and save the allied soldier.");
  EXPECT_EQ(highlights(), 1);
}

TEST_F(LevelScreen, ALockedLevelOnlyOffersItsLockPopup) {
  // Levels 1 to 3 are open. The popup must not disturb the selection, so LevelNo is still 3 at the
  // end.
  g.settings().setInt("UnlockLevel", 2);
  g.open("LevelSelection");
  EXPECT_FALSE(g.pressable("OnClickLevelBtn", 4));
  EXPECT_TRUE(g.pressable("OnClickLevelBtn", 3));
  EXPECT_FALSE(g.active("LockPopup"));
  ASSERT_TRUE(g.click("OnClickLock"));
  EXPECT_TRUE(g.active("LockPopup"));
  ASSERT_TRUE(g.click("OnClickOk"));
  EXPECT_FALSE(g.active("LockPopup"));
  EXPECT_EQ(g.k().LevelNo, 3);
}

TEST_F(LevelScreen, StatementsOfTheLastLevelsAreTheirOwn) {
  std::set<std::string> seen;
  for (int level = 1; level <= 30; ++level) {
    const char* s = LevelSelection::statementFor(level);
    ASSERT_NE(s, nullptr) << level;
    // Stored as std::string, so equal statements merge by their text and not by their address.
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 11u);  // six kinds, and the five of the finale
  EXPECT_EQ(LevelSelection::statementFor(31), nullptr);
  // Levels 24 and 6 hold the same place in the round of six: 23 and 5 both leave 5 when divided by
  // six.
  EXPECT_STREQ(LevelSelection::statementFor(24), LevelSelection::statementFor(6));
}

TEST_F(LevelScreen, OpeningAnimationStopsAfterItsRun) {
  g.open("LevelSelection");
  const Animator* scroll = g.object("Canvas/Levels").getComponent<Animator>();
  ASSERT_NE(scroll, nullptr);
  // The animation is still running after one second and has stopped 0.2 seconds later, so its end
  // is pinned between 1.0 and 1.2 seconds.
  g.seconds(1.f);
  EXPECT_TRUE(scroll->enabled());
  g.seconds(0.2f);
  EXPECT_FALSE(scroll->enabled());
}

TEST_F(LevelScreen, NextBackAndStoreLeaveForTheirScenes) {
  g.open("LevelSelection");
  ASSERT_TRUE(g.click("OnClickStore"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("Store"));
  // The store uses this number to find its way back, which the Back press below confirms by
  // arriving at level selection again.
  EXPECT_EQ(g.k().BackFromStoreScene, 2);
  ASSERT_TRUE(g.click("OnClickBack"));
  ASSERT_TRUE(pilot.waitForScene("LevelSelection"));
  ASSERT_TRUE(g.click("OnClickBack"));
  ASSERT_TRUE(pilot.waitForScene("MainMenu"));
  // The Back presses have led to the main menu, so the screen is opened again before Next is
  // tried.
  g.open("LevelSelection");
  ASSERT_TRUE(g.click("OnClickNext"));
  EXPECT_TRUE(g.active("LoadingScreen"));
  ASSERT_TRUE(pilot.waitForScene("ObjectSelection"));
}

TEST_F(LevelScreen, MedicAndGrenadePanelOpensOverTheList) {
  g.open("LevelSelection");
  EXPECT_FALSE(g.active("Canvas/InGameStore"));
  ASSERT_TRUE(g.click("onClickInGameStore"));
  EXPECT_TRUE(g.active("Canvas/InGameStore"));
  // This press closes the panel and leaves the level list in place.
  ASSERT_TRUE(g.click("OnClickBlack"));
  EXPECT_FALSE(g.active("Canvas/InGameStore"));
}

}  // namespace
}  // namespace cp
