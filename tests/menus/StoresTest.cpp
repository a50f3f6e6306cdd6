/*
 * Drives the store screens inside a test game: scenes are opened, buttons are pressed by handler
 * name, and the confirmation panel's texts and buttons are checked along with the stored balances.
 * Names, prices and rewards come from the loaded catalogue, so the expected values follow its
 * data. A purchase takes two presses: one on a pack, which fills the panel, then one on its yes
 * button. The settings are the state both sides share, written before a press and read back after
 * it. The later tests follow the trips into the store scene and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/Catalogue.h"
#include "menus/InAppStore.h"
#include "menus/InGameStore.h"
#include "menus/MenuTestSupport.h"
#include "platform/ui/Image.h"
#include "scenes/MenuWidgets.h"

namespace cp {
namespace {

class Stores : public ::testing::Test {
 protected:
  test::MenuGame g;
  // Initialised from g, so it must stay declared after it.
  const Catalogue& catalogue = loadCatalogue(g.game());

  // Falls back to 0, so an expected 0 also passes for a key that was never written.
  int get(const char* key) { return g.settings().getInt(key, 0); }
  std::string heading() { return g.text("ConfirmationScreen/Heading"); }
  std::string statement() { return g.text("ConfirmationScreen/Statement"); }
  // Which of yes, no, store and OK the panel shows, as "YNSO" with dashes for hidden ones.
  std::string buttons() {
    // Letters keep a fixed order: "YN--" asks for confirmation, "-NS-" is a refusal offering the
    // store, "---O" reports a finished purchase.
    std::string out;
    out += g.active("BuyYes") ? 'Y' : '-';
    out += g.active("BuyNo") ? 'N' : '-';
    out += g.active("BuyStore") ? 'S' : '-';
    out += g.active("BuyOk") ? 'O' : '-';
    return out;
  }
};

TEST_F(Stores, PremiumBalanceBuysCashPacks) {
  const CashDetails& pack = catalogue.cashPacks[0];
  g.open("Store");
  // No diamonds are set first, so this refusal relies on an opening balance below the pack's
  // price.
  ASSERT_TRUE(g.click("OnClickCashPack", 0));
  EXPECT_EQ(heading(), "Insufficient Cash!");
  EXPECT_EQ(statement(), "You need " + std::to_string(pack.cashPackPrice) +
                             " more Cash to purchase " + pack.cashPackName + ".");
  EXPECT_EQ(buttons(), "-NS-");
  ASSERT_TRUE(g.click("OnClickBuyNo"));
  EXPECT_FALSE(g.active("ConfirmationScreen"));

  // Exactly the price, so the purchase must accept an equal balance and leave 0. The 40 cash shows
  // that the reward is added to what was there rather than replacing it.
  g.settings().setInt("CurrentDiamonds", pack.cashPackPrice);
  g.settings().setInt("CurrentCash", 40);
  ASSERT_TRUE(g.click("OnClickCashPack", 0));
  EXPECT_EQ(heading(), "Confirmation!");
  EXPECT_EQ(statement(), "Are you sure you want to buy " + pack.cashPackName + "?");
  EXPECT_EQ(buttons(), "YN--");
  ASSERT_TRUE(g.click("OnClickBuyYes"));
  EXPECT_EQ(get("CurrentDiamonds"), 0);
  EXPECT_EQ(get("CurrentCash"), 40 + pack.cashPackReward);
  EXPECT_EQ(heading(), "Congratulations!");
  EXPECT_EQ(statement(), "You have successfully purchased " + pack.cashPackName + ".");
  EXPECT_EQ(buttons(), "---O");
  // The balance labels are read only after a frame has run with the new amounts.
  g.frames(1);
  EXPECT_EQ(g.text("Canvas/CurrentCash"), "x " + std::to_string(40 + pack.cashPackReward));
  EXPECT_EQ(g.text("Canvas/CurrentDiamonds"), "x 0");
}

TEST_F(Stores, TheLastConfirmedPackIsTheOneBought) {
  g.settings().setInt("CurrentCash", 1000);
  g.open("MainMenu");
  ASSERT_TRUE(g.click("onClickInGameStore"));
  // Baselines are read here so the checks below hold whatever stock the game starts with.
  const int medics = get("MedicsBox");
  const int grenades = get("Grenade");
  const int cash = get("CurrentCash");
  ASSERT_TRUE(g.click("OnClickMedicPack", 1));
  EXPECT_EQ(buttons(), "YN--");
  ASSERT_TRUE(g.click("OnClickBuyNo"));
  // The declined medic pack was chosen first; this press has to replace that choice, or yes would
  // buy medics.
  ASSERT_TRUE(g.click("OnClickGrenadePack", 2));
  ASSERT_TRUE(g.click("OnClickBuyYes"));
  EXPECT_EQ(get("MedicsBox"), medics);
  EXPECT_EQ(get("Grenade"), grenades + catalogue.grenadePacks[2].grenadeReward);
  EXPECT_EQ(get("CurrentCash"), cash - catalogue.grenadePacks[2].grenadePrice);
  EXPECT_EQ(statement(),
            "You have successfully purchased " + catalogue.grenadePacks[2].grenadeName + ".");
}

TEST_F(Stores, AnUnaffordablePackKeepsTheEarlierChoice) {
  const MedicxDetails& cheap = catalogue.medicPacks[0];
  g.settings().setInt("PowerUps", 1);
  // Just enough for the cheapest medic pack; the test needs grenade pack 2 to cost more than this.
  g.settings().setInt("CurrentCash", cheap.medicxPrice);
  g.open("LevelSelection");
  ASSERT_TRUE(g.click("onClickInGameStore"));
  InGameStore& store = g.controller<InGameStore>();
  ASSERT_TRUE(g.click("OnClickMedicPack", 0));
  ASSERT_TRUE(g.click("OnClickBuyNo"));
  ASSERT_TRUE(g.click("OnClickGrenadePack", 2));
  EXPECT_EQ(heading(), "Insufficient Cash!");
  EXPECT_EQ(buttons(), "-NS-");
  // Neither the no button nor the refused grenade press cleared the medic choice.
  EXPECT_TRUE(store.medicSelected());
  EXPECT_EQ(store.selectedMedicx(), 0);
  // The cash still covers the remembered medic pack, so the unchanged balance below shows the
  // handler itself declining, not a lack of funds.
  EXPECT_FALSE(g.pressable("OnClickBuyYes"));
  store.OnClickBuyYes();  // a press that got past the hidden button buys nothing
  EXPECT_EQ(get("CurrentCash"), cheap.medicxPrice);
  EXPECT_EQ(get("MedicsBox"), 0);
  store.Enable();
  EXPECT_FALSE(store.medicSelected());
}

TEST_F(Stores, ClosingThePanelResumesOnlyAMission) {
  g.open("ObjectSelection");
  // Neither 0 nor 1, so a close that paused or resumed the game would show.
  g.engine().setTimeScale(0.25f);
  ASSERT_TRUE(g.click("onClickInGameStore"));
  ASSERT_TRUE(g.click("OnClickBlack"));
  EXPECT_FALSE(g.active("Canvas/InGameStore"));
  EXPECT_EQ(g.engine().timeScale(), 0.25f) << "a menu's panel leaves the time scale alone";

  // In the mission the panel carries the crosshair it hid and the game is paused behind it.
  InGameStore& store = g.controller<InGameStore>();
  Image& crosshair = g.engine().createObject("Crosshair").addComponent<Image>();
  crosshair.setEnabled(false);
  store.crosshair = crosshair;
  g.engine().setTimeScale(0.f);
  // The first half closed this same panel, so it is shown again before its button can be pressed.
  store.gameObject().setActive(true);
  ASSERT_TRUE(g.click("OnClickBlack"));
  EXPECT_TRUE(crosshair.enabled());
  EXPECT_EQ(g.engine().timeScale(), 1.f);
  EXPECT_FALSE(store.gameObject().activeSelf());
}

TEST_F(Stores, StoreSendsThePlayerBackWhereTheyCameFrom) {
  struct Row {
    const char* from;
    const char* handler;
    // The value BackFromStoreScene must hold once the store has opened from this scene.
    int index;
  };
  const Row rows[] = {{"MainMenu", "OnClickStore", 1},
                      {"LevelSelection", "OnClickStore", 2},
                      {"PlayerSelection", "OnClickStore", 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.from);
    g.open(row.from);
    ASSERT_TRUE(g.click(row.handler));
    MenuPilot pilot(g.game());
    ASSERT_TRUE(pilot.waitForScene("Store"));
    EXPECT_EQ(g.k().BackFromStoreScene, row.index);
    ASSERT_TRUE(g.click("OnClickBack"));
    // The loading screen must be up straight after the press, before the wait for the scene
    // begins.
    EXPECT_TRUE(g.active("LoadingScreen"));
    ASSERT_TRUE(pilot.waitForScene(row.from));
  }
  // From the medic panel's store button too.
  g.open("LevelSelection");
  ASSERT_TRUE(g.click("onClickInGameStore"));
  ASSERT_TRUE(g.click("OnClickStore"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("Store"));
  // Same index as the LevelSelection row above: opening the store through the panel records the
  // same return scene.
  EXPECT_EQ(g.k().BackFromStoreScene, 2);
}

// A store visit from the mission's panel comes back to the mission, started afresh.
TEST_F(Stores, BackFromTheStoreRestartsTheMission) {
  g.k().LevelNo = 2;
  g.open("GamePlay");
  // Made by the test rather than by the scene, so its absence after the return proves the scene
  // was rebuilt. LevelNo, set before opening, must survive that.
  GameObject& canvas = g.engine().createObject("StoreCanvas");
  InGameStore& panel =
      MenuWidgets::inGameStorePanel(g.engine(), canvas.transform(), catalogue, nullptr);
  panel.gameObject().setActive(true);
  ASSERT_TRUE(g.click("OnClickStore"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("Store"));
  EXPECT_EQ(g.k().BackFromStoreScene, 5);
  ASSERT_TRUE(g.click("OnClickBack"));
  ASSERT_TRUE(pilot.waitForScene("GamePlay", 30.f));
  EXPECT_EQ(g.find("StoreCanvas"), nullptr) << "the scene was built again from its start";
  EXPECT_EQ(g.k().LevelNo, 2);
}

TEST_F(Stores, BalanceBarShowsBareNumbers) {
  g.open("LevelSelection");
  // Set after the scene is open, so the bar has to pick up changes while running. Three different
  // numbers would expose swapped labels.
  g.settings().setInt("CurrentCash", 250);
  g.settings().setInt("MedicsBox", 3);
  g.settings().setInt("Grenade", 7);
  g.frames(1);
  EXPECT_EQ(g.text("LowerBar/CurrentCash"), "250");
  EXPECT_EQ(g.text("LowerBar/CurrentMedicx"), "3");
  EXPECT_EQ(g.text("LowerBar/CurrentGrenade"), "7");
  ASSERT_TRUE(g.click("OnClickStore"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("Store"));
}

}  // namespace
}  // namespace cp
