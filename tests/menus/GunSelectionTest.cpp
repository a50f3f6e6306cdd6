/*
 * Plays the gun selection screen through a running menu game and checks what it shows, stores and
 * logs. A test puts cash, ownership or the chosen gun into the settings, opens the scene for a
 * level, presses buttons and reads the result back from the scene, the settings and the log.
 * Settings outlive a scene, so opening it again within a test shows what was really kept. Where a
 * button is hidden or covered, the tests call the controller's handler directly, to show that the
 * handler holds the rule itself and doesn't lean on the button.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/Catalogue.h"
#include "menus/InGameStore.h"
#include "menus/MenuTestSupport.h"
#include "menus/RecommendedGun.h"
#include "menus/SelectionScreen.h"
#include "platform/engine/Engine.h"
#include "platform/kit/GunModel.h"
#include "platform/physics/BoxCollider.h"

namespace cp {
namespace {

// The test framework builds a new fixture for each test, so each starts with its own game.
class GunScreen : public ::testing::Test {
 protected:
  // Has to stay above the catalogue: members are initialised in the order they are declared, and
  // the catalogue is loaded from this game.
  test::MenuGame g;
  const Catalogue& catalogue = loadCatalogue(g.game());

  // The level number has to be set before the scene opens, since the screen picks its recommended
  // gun from it while opening. A test that opens the scene twice takes the controller anew from
  // the second call.
  SelectionScreen& open(int level) {
    g.k().LevelNo = level;
    g.open("ObjectSelection");
    return g.controller<GunSelection>();
  }
  // Guns are numbered from 1 and the list from 0, so gun(7) is entry 6. A number outside the list,
  // 0 included, throws instead of reading past the end.
  const GunDetails& gun(int n) { return catalogue.guns.at(static_cast<std::size_t>(n - 1)); }
  std::string button(int n) { return "GunsButtons/GunButton" + std::to_string(n); }
  // The guns whose model is shown and whose button is highlighted.
  std::vector<int> shown() {
    // Returns a list and not one number, so that two models shown at once, or none, fail the
    // comparison with a single gun. A model whose button highlight disagrees is reported with its
    // gun number.
    std::vector<int> out;
    for (int n = 1; n <= static_cast<int>(catalogue.guns.size()); ++n) {
      const bool model = g.active("Guns/" + gun(n).gunName);
      const bool lit = g.active(button(n) + "/Highlight");
      EXPECT_EQ(model, lit) << "gun " << n;
      if (model) out.push_back(n);
    }
    return out;
  }
  // Not the opposite of ownedLook(): a half-changed screen, say with both Buy and Select on show,
  // is neither. That is why tests ask for the look they expect to be true.
  bool lockedLook() {
    return g.active("BuyButton") && g.active("LockImage") && g.active("PriceDetail") &&
           !g.active("SelectButton");
  }
  bool ownedLook() {
    return !g.active("BuyButton") && !g.active("LockImage") && !g.active("PriceDetail") &&
           g.active("SelectButton");
  }
  // 0 is the start of the row of buttons and 1 its end.
  float scroll() { return g.object("ScrollHorizontal").getComponent<Scrollbar>()->value(); }
};

TEST_F(GunScreen, RecommendedGunOpensAtItsEndOfTheRow) {
  SelectionScreen& s = open(12);
  EXPECT_EQ(s.selected(), 7);
  EXPECT_EQ(s.recommended(), 7);
  EXPECT_EQ(shown(), std::vector<int>{7});
  EXPECT_TRUE(g.active(button(7) + "/Recommended"));
  EXPECT_EQ(scroll(), 1.f);
  // Gun 7 is not owned on a fresh save: its price is on show.
  EXPECT_TRUE(lockedLook());
  EXPECT_EQ(g.text("GunPrice"), std::to_string(gun(7).gunPrice));
  EXPECT_EQ(g.text("GunName"), gun(7).gunName);

  // Opened again in the same game for another level: the mark and the scroll position of the first
  // visit must not linger.
  SelectionScreen& t = open(3);
  EXPECT_EQ(t.selected(), 2);
  EXPECT_EQ(shown(), std::vector<int>{2});
  EXPECT_TRUE(g.active(button(2) + "/Recommended"));
  EXPECT_FALSE(g.active(button(7) + "/Recommended"));
  EXPECT_EQ(scroll(), 0.f);
}

TEST_F(GunScreen, RecommendationTable) {
  // Indexed by level, 0 to 30: entry 3 is gun 2 and entry 12 is gun 7. A 0 means no
  // recommendation, which is also the answer past the end of the table.
  const int expected[31] = {0, 1, 1, 2, 1, 1, 2, 3, 3, 2, 3, 3, 7, 4, 4, 7,
                            4, 4, 7, 5, 5, 7, 5, 5, 7, 6, 6, 7, 6, 6, 7};
  for (int level = 0; level <= 30; ++level) {
    EXPECT_EQ(recommendedGunFor(level), expected[level]) << level;
  }
  EXPECT_EQ(recommendedGunFor(31), 0);
}

// With nothing recommended, the stored gun number decides what is shown, and the log says so once.
TEST_F(GunScreen, ALevelBeyondTheTableOpensOnTheChosenGun) {
  g.settings().setInt("GunSelected", 3);
  SelectionScreen& s = open(31);
  EXPECT_EQ(s.recommended(), 0);
  EXPECT_EQ(s.selected(), 3);
  EXPECT_EQ(shown(), std::vector<int>{3});
  EXPECT_EQ(g.log().count("GunSelection: no recommended gun 0 for level 31; showing gun 3"), 1u);
}

// The first visit gives gun 1 away by storing 1 under the gun's own name, the same key a purchase
// sets. The second finds it owned, so the line isn't logged again, and gun 2 stays locked although
// the scene was opened twice.
TEST_F(GunScreen, FreeGunIsGrantedOnceWithItsLogLine) {
  const std::string line = "Gun Locked : " + gun(1).gunName;
  open(1);
  EXPECT_EQ(g.settings().getInt(gun(1).gunName, 0), 1);
  EXPECT_TRUE(ownedLook());
  open(2);
  EXPECT_EQ(g.log().count(line), 1u);
  EXPECT_EQ(g.settings().getInt(gun(2).gunName, 0), 0);
}

// A visit alone must not write a choice the player never made, but a stored 0, which names no gun,
// is put right to 1. The default of -1 tells a missing key from a stored 0.
TEST_F(GunScreen, StoredGunNumberZeroIsRewrittenAndAbsentStaysAbsent) {
  open(1);
  EXPECT_FALSE(g.settings().has("GunSelected"));
  g.settings().setInt("GunSelected", 0);
  open(1);
  EXPECT_EQ(g.settings().getInt("GunSelected", -1), 1);
}

// Level 1 recommends gun 1, so the row starts at its first gun, where there is no Previous button.
TEST_F(GunScreen, NextTwiceFromTheFirstGunShowsTheThird) {
  SelectionScreen& s = open(1);
  EXPECT_FALSE(g.active("Previous"));
  ASSERT_TRUE(g.click("OnClickNext"));
  ASSERT_TRUE(g.click("OnClickNext"));
  EXPECT_EQ(s.selected(), 3);
  EXPECT_EQ(shown(), std::vector<int>{3});
  EXPECT_TRUE(g.active("Previous"));
  ASSERT_TRUE(g.click("OnClickPrevious"));
  EXPECT_EQ(shown(), std::vector<int>{2});
}

// Level 30 recommends gun 7, the last in the row. Both ends are covered from one opening by
// jumping to gun 1 with its button.
TEST_F(GunScreen, NothingToStepToAtTheEnds) {
  SelectionScreen& s = open(30);
  EXPECT_EQ(s.selected(), 7);
  EXPECT_FALSE(g.pressable("OnClickNext"));
  ASSERT_TRUE(g.click("OnClickGunButton", 1));
  EXPECT_FALSE(g.pressable("OnClickPrevious"));
  EXPECT_TRUE(g.pressable("OnClickNext"));
  s.OnClickPrevious();  // even if pressed by other means
  EXPECT_EQ(s.selected(), 1);
  EXPECT_EQ(shown(), std::vector<int>{1});
}

// Level 3 recommends gun 2, so that is the gun on sale. Having exactly its price pins the border
// case: the purchase goes through and leaves 0, not a refusal.
TEST_F(GunScreen, CashEqualToThePriceBuysTheGun) {
  g.settings().setInt("CurrentCash", gun(2).gunPrice);
  open(3);
  ASSERT_TRUE(g.click("OnClickBuy"));
  EXPECT_EQ(g.text("ConfirmationScreen/Heading"), "Confirmation!");
  EXPECT_EQ(g.text("ConfirmationScreen/Statement"),
            "Are you sure you want to buy " + gun(2).gunName + "?");
  // The panel has one set of objects for all its states, so the buttons that must be hidden are
  // checked along with those that must show.
  EXPECT_TRUE(g.active("BuyYes"));
  EXPECT_TRUE(g.active("BuyNo"));
  EXPECT_FALSE(g.active("BuyStore"));
  EXPECT_FALSE(g.active("BuyOk"));
  ASSERT_TRUE(g.click("OnClickBuyYes"));
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), 0);
  EXPECT_EQ(g.settings().getInt(gun(2).gunName, 0), 1);
  EXPECT_EQ(g.text("CurrentCash"), "x 0");
  EXPECT_TRUE(ownedLook());
  EXPECT_EQ(g.text("ConfirmationScreen/Heading"), "Congratulations!");
  EXPECT_EQ(g.text("ConfirmationScreen/Statement"),
            "You have successfully purchased " + gun(2).gunName + ".");
  EXPECT_TRUE(g.active("BuyOk"));
  EXPECT_FALSE(g.active("BuyYes") || g.active("BuyNo") || g.active("BuyStore"));
  EXPECT_TRUE(g.log().contains("buy yes " + gun(2).gunName));
  // No and OK share one handler, which closes the panel whether or not something was bought.
  ASSERT_TRUE(g.click("OnClickBuyNo"));  // the OK button
  EXPECT_FALSE(g.active("ConfirmationScreen"));
  EXPECT_FALSE(g.pressable("OnClickBuy"));

  // Bought for good: the next visit shows it owned.
  open(3);
  EXPECT_TRUE(ownedLook());
}

// The panel buys what it offered: a gun button pressed behind it changes the gun on show, never
// the gun yes pays for, and an owned gun is never paid for again.
TEST_F(GunScreen, ThePanelBuysTheGunItOfferedWhateverIsPressedBehindIt) {
  // Enough for gun 2, so the panel opens with its question and not with the message about missing
  // cash.
  g.settings().setInt("CurrentCash", 500);
  SelectionScreen& s = open(3);
  ASSERT_TRUE(g.click("OnClickBuy"));
  ASSERT_EQ(g.text("ConfirmationScreen/Statement"),
            "Are you sure you want to buy " + gun(2).gunName + "?");
  s.OnClickEntryButton(7);  // behind the open panel
  // Gun 7 is selected by now, but the offer was made for gun 2, so gun 2 is paid for and gun 7
  // stays locked.
  s.OnClickBuyYes();
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), 500 - gun(2).gunPrice);
  EXPECT_EQ(g.settings().getInt(gun(2).gunName, 0), 1);
  EXPECT_EQ(g.settings().getInt(gun(7).gunName, 0), 0);
  EXPECT_EQ(g.text("ConfirmationScreen/Statement"),
            "You have successfully purchased " + gun(2).gunName + ".");
  EXPECT_TRUE(lockedLook()) << "gun 7, on show, is still locked";
  EXPECT_TRUE(g.log().contains("buy yes " + gun(2).gunName));

  // Yes again, or buy on the owned gun, charges nothing.
  s.OnClickBuyYes();
  s.OnClickEntryButton(2);
  s.OnClickBuy();
  s.OnClickBuyYes();
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), 500 - gun(2).gunPrice);
}

// Two panels of one scene spend one balance: each yes looks at the cash as it is then.
TEST_F(GunScreen, YesLooksAtTheCashAgainAfterAPackWasBoughtBesideIt) {
  const MedicxDetails& kit = catalogue.medicPacks.at(0);
  // The cash is exactly the gun's price, so whatever the pack costs is what will be missing. With
  // a gun at 300 and a pack at 50, 250 would be left and the panel would ask for 50 more.
  const int cash = gun(2).gunPrice;
  g.settings().setInt("CurrentCash", cash);
  SelectionScreen& s = open(3);
  ASSERT_TRUE(g.click("OnClickBuy"));
  ASSERT_TRUE(g.click("onClickInGameStore"));
  auto& store = g.controller<InGameStore>();
  store.OnClickMedicPack(0);
  store.OnClickBuyYes();
  ASSERT_EQ(g.settings().getInt("CurrentCash", -1), cash - kit.medicxPrice);
  // The purchase was made in the other panel, so this screen gets a frame to bring its balance
  // text up to date.
  g.frames(1);
  EXPECT_EQ(g.text("CurrentCash"), "x " + std::to_string(cash - kit.medicxPrice))
      << "the balance text follows a purchase made in the other panel";

  // The panel still shows the question from when the cash was enough. Yes has to check again, take
  // nothing and turn the panel to its short state.
  s.OnClickBuyYes();
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), cash - kit.medicxPrice);
  EXPECT_EQ(g.settings().getInt(gun(2).gunName, 0), 0);
  EXPECT_EQ(s.confirmationState(), BuyConfirmation::State::Short);
  EXPECT_EQ(s.statement->text, "You need " + std::to_string(kit.medicxPrice) +
                                   " more Cash to purchase " + gun(2).gunName + ".");
}

TEST_F(GunScreen, ShortOfCashSaysHowMuchIsMissing) {
  // Below the price of gun 2, the one level 3 opens on; the message must give the difference and
  // not the full price.
  g.settings().setInt("CurrentCash", 100);
  open(3);
  ASSERT_TRUE(g.click("OnClickBuy"));
  EXPECT_EQ(g.text("ConfirmationScreen/Heading"), "Insufficient Cash!");
  EXPECT_EQ(g.text("ConfirmationScreen/Statement"),
            "You need " + std::to_string(gun(2).gunPrice - 100) + " more Cash to purchase " +
                gun(2).gunName + ".");
  // Yes gives way to the store button, while No stays as the way out.
  EXPECT_FALSE(g.active("BuyYes"));
  EXPECT_TRUE(g.active("BuyNo"));
  EXPECT_TRUE(g.active("BuyStore"));
  EXPECT_FALSE(g.pressable("OnClickBuyYes"));
  g.controller<GunSelection>().OnClickBuyYes();  // reached some other way: buys nothing
  EXPECT_EQ(g.settings().getInt("CurrentCash", 0), 100);
  EXPECT_EQ(g.settings().getInt(gun(2).gunName, 0), 0);
  ASSERT_TRUE(g.click("OnClickStore"));
  // A press starts the change of scene but doesn't finish it, so the pilot waits for the new scene
  // before anything is checked.
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("Store"));
  EXPECT_EQ(g.k().BackFromStoreScene, 3);
}

TEST_F(GunScreen, SelectStoresTheGunAndLeadsToCharacterSelection) {
  open(1);
  ASSERT_TRUE(g.click("OnClickSelect"));
  // The choice is stored at the press, before the next scene has come up.
  EXPECT_EQ(g.settings().getInt("GunSelected", 0), 1);
  EXPECT_TRUE(g.active("LoadingScreen"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("PlayerSelection"));
}

TEST_F(GunScreen, BackGoesToTheSceneBeforeIt) {
  open(1);
  ASSERT_TRUE(g.click("OnClickBack"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("LevelSelection"));
}

TEST_F(GunScreen, BarsGlideATenthOfTheGapEachFrame) {
  open(1);
  // Lets the bars settle first. After 200 frames 0.9 to the power of 200 of the gap is left, less
  // than a billionth, so gun 1's value is reached well within the tolerance.
  g.frames(200);
  const Image* damage = g.object("Properties/Damage/Back/Fill").getComponent<Image>();
  EXPECT_NEAR(damage->fillAmount, gun(1).damageVar, 1e-4f);
  ASSERT_TRUE(g.click("OnClickGunButton", 7));
  float before = damage->fillAmount;
  for (int i = 0; i < 30; ++i) {
    g.frames(1);
    // A tenth of what remains, not of the whole way: a bar going from 0.2 to 0.8 stands at 0.26
    // after one frame and at 0.314 after two. It slows down as it comes closer and never passes
    // its target.
    const float expected = before + (gun(7).damageVar - before) * 0.1f;
    EXPECT_NEAR(damage->fillAmount, expected, 1e-5f);
    EXPECT_LE(damage->fillAmount, gun(7).damageVar);
    // Carries on from the bar's real value, so rounding doesn't add up over the 30 frames.
    before = damage->fillAmount;
  }
}

// The pointer on the gun steers its spin: left half one way, right half the other.
TEST_F(GunScreen, PointingAtTheGunSteersTheSpin) {
  SelectionScreen& s = open(1);
  sdk::TouchInput& touch = g.game().engine().input().touch();
  // Takes fractions of a 1280 by 720 screen, so (0.5, 0.5) is the pixel (640, 360), and runs one
  // frame so that the screen notices the pointer before its direction is read.
  auto point = [&](float vx, float vy) {
    touch.setPointer(vx * 1280.f, vy * 720.f);
    g.frames(1);
    return s.rotationDirection();
  };
  // The order matters, because off the gun the last direction is kept. The centre counts as the
  // right half and gives -1; 0.2 misses the gun and keeps it; 0.49 turns it to 1; 0.9 misses and
  // keeps that; 0.51 turns it back.
  EXPECT_EQ(point(0.5f, 0.5f), -1.f);
  EXPECT_EQ(point(0.2f, 0.5f), -1.f) << "beside the gun nothing changes";
  EXPECT_EQ(point(0.49f, 0.5f), 1.f);
  EXPECT_EQ(point(0.9f, 0.5f), 1.f);
  EXPECT_EQ(point(0.51f, 0.5f), -1.f);
  // It keeps turning whichever way it goes.
  const glm::quat a = g.object("Guns/" + gun(1).gunName).transform().rotation();
  g.frames(10);
  EXPECT_NE(a, g.object("Guns/" + gun(1).gunName).transform().rotation());
}

// The stand shows each gun as its catalogue model, side on and grown to fill the screen's
// middle, with a collider round all of it for the pointer.
TEST_F(GunScreen, EachGunIsShownAsItsModel) {
  SelectionScreen& s = open(1);
  for (std::size_t i = 0; i < s.entries.size(); ++i) {
    SCOPED_TRACE(i);
    GameObject* shown = s.entries[i].model.get();
    ASSERT_NE(shown, nullptr);
    const Transform* model = shown->transform().findChild(kit::GunModel::kModelName);
    ASSERT_NE(model, nullptr);
    // The model is built with one child for each piece of the catalogue's gun, so a missing or
    // doubled piece shows in the count.
    EXPECT_EQ(model->childCount(), static_cast<int>(catalogue.guns[i].model.pieces.size()));
    EXPECT_GT(shown->transform().lossyScale().x, 1.5f);
    const auto* box = shown->getComponent<physics::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const kit::GunModel& m = catalogue.guns[i].model;
    // The collider is sized in the object's own space, so it is compared with the plain model
    // length; the object's scale then enlarges both alike.
    EXPECT_NEAR(box->size.z, m.boundsMax().z - m.boundsMin().z, 1e-5f);
  }
  // The longest gun is drawn no shorter than the shortest.
  const auto shownLength = [&](std::size_t i) {
    const kit::GunModel& m = catalogue.guns[i].model;
    // Model length times world scale, the length as drawn: 0.5 long at a scale of 2 comes out as
    // 1.
    return (m.boundsMax().z - m.boundsMin().z) * s.entries[i].model->transform().lossyScale().z;
  };
  EXPECT_GT(shownLength(s.entries.size() - 1), shownLength(0));
}

}  // namespace
}  // namespace cp
