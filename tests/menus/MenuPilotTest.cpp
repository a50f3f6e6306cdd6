/*
 * Checks that MenuPilot can walk the menus to a given mission from different starting screens, by
 * setting up a save, opening one scene and calling toMission(). The Result converts to bool and
 * carries a message, which the assertions print on failure. Afterwards the tests read the level,
 * gun, character and cash the pilot left behind, so its choices are checked as well as its
 * arrival.
 */
#include <gtest/gtest.h>

#include "menus/Catalogue.h"
#include "menus/MenuPilot.h"
#include "menus/MenuTestSupport.h"

namespace cp {
namespace {

TEST(MenuPilot, FromAFreshStartToTheFirstMission) {
  test::MenuGame g;
  // Scene 0 is loaded directly instead of through open(), so the pilot starts in the intro and has
  // to get through the main menu by itself.
  g.engine().loadScene(0);
  g.frames(1);
  MenuPilot pilot(g.game());
  const MenuPilot::Result r = pilot.toMission(1);
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(g.engine().activeSceneName(), "GamePlay");
  EXPECT_EQ(g.k().LevelNo, 1);
  EXPECT_EQ(g.settings().getInt("GunSelected", 0), 1);
  EXPECT_EQ(g.settings().getInt("SelectedPlayed", -1), 0);
  EXPECT_EQ(g.settings().getInt("PowerUps", 0), 1) << "it came through the main menu";
  EXPECT_EQ(g.settings().getInt("CurrentCash", 0), 100) << "the starter cash buys no gun";
}

TEST(MenuPilot, BuysTheBestGunTheCashAllows) {
  test::MenuGame g;
  const Catalogue& c = loadCatalogue(g.game());
  g.settings().setInt("UnlockLevel", 4);
  g.settings().setInt("PowerUps", 1);
  // Guns are numbered from 1 in GunSelected but from 0 in the catalogue, so guns[2] is gun 3.
  // Paying its price leaves exactly the 10 extra.
  g.settings().setInt("CurrentCash", c.guns[2].gunPrice + 10);  // gun 3 and a little
  g.open("LevelSelection");
  MenuPilot pilot(g.game());
  const MenuPilot::Result r = pilot.toMission(4);
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(g.settings().getInt("GunSelected", 0), 3);
  EXPECT_EQ(g.settings().getInt(c.guns[2].gunName, 0), 1);
  EXPECT_EQ(g.settings().getInt("CurrentCash", 0), 10);
  EXPECT_EQ(g.k().LevelNo, 4);
}

TEST(MenuPilot, TakesTheNextLevelFromTheResultsScreen) {
  test::MenuGame g;
  g.settings().setInt("UnlockLevel", 1);
  g.settings().setInt("SelectedPlayed", 3);  // a character not owned: the pilot takes the first
  g.settings().setInt("RateUs", 1);          // the prompt is up and holds the stars
  g.k().gameState = GameConstantLocal::GameState::LevelCleared;
  g.k().LevelNo = 1;
  g.open("GameOver");
  ASSERT_TRUE(g.active("RateUsScreen"));
  MenuPilot pilot(g.game());
  const MenuPilot::Result r = pilot.toMission(2);
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(g.k().LevelNo, 2);
  EXPECT_EQ(g.settings().getInt("SelectedPlayed", -1), 0);
  // The pilot has to deal with the prompt before it can go on, which moves RateUs from 1 to 3, not
  // to the 4 that a yes stores in the main menu.
  EXPECT_EQ(g.settings().getInt("RateUs", 0), 3);
  EXPECT_EQ(g.settings().getInt("Stars1", 0), 1);
}

TEST(MenuPilot, GoesBackForAnotherLevelAndStopsAtALockedOne) {
  test::MenuGame g;
  // With UnlockLevel at 2, level 3 can still be entered, while level 5 below is refused.
  g.settings().setInt("UnlockLevel", 2);
  g.k().LevelNo = 2;
  g.open("PlayerSelection");
  MenuPilot pilot(g.game());
  const MenuPilot::Result r = pilot.toMission(3);
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(g.k().LevelNo, 3);

  g.open("LevelSelection");
  const MenuPilot::Result locked = pilot.toMission(5);
  EXPECT_FALSE(locked);
  EXPECT_EQ(locked.message, "level 5 is locked");
}

}  // namespace
}  // namespace cp
