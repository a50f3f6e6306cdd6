/*
 * Plays the character selection screen through a running menu game: which character it opens on,
 * stepping through the row, buying, choosing and leaving. The steps are those of the gun screen,
 * whose controller shares the same base, but characters count from 0 and the stored choice alone
 * decides which one is shown first. Tests put cash, ownership and choices into the settings before
 * opening the scene, then read the scene, settings and log. The last two look at three-dimensional
 * things: the turntable of the gun scene, and how the characters hold the chosen gun.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/Catalogue.h"
#include "menus/GunRotator.h"
#include "menus/MenuTestSupport.h"
#include "menus/SelectionScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/GunHold.h"
#include "platform/kit/GunModel.h"
#include "state/PrefKeys.h"

namespace cp {
namespace {

// Built anew for each test, with a game of its own.
class CharacterScreen : public ::testing::Test {
 protected:
  // Declared before the catalogue because the catalogue's initialiser uses it.
  test::MenuGame g;
  const Catalogue& catalogue = loadCatalogue(g.game());

  SelectionScreen& open() {
    g.open("PlayerSelection");
    return g.controller<PlayerSelection>();
  }
  // Rows count from 0 with no shift, unlike gun numbers; an index outside the list throws.
  const CharacterDetails& row(int i) {
    return catalogue.characters.at(static_cast<std::size_t>(i));
  }
  // Rows whose model is shown; its weapons and its button highlight must go with it.
  std::vector<int> shown() {
    // Collects all the rows on show, so that a second model left visible fails the comparison.
    // Weapons and highlight are checked on hidden rows too, where they must be off.
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(catalogue.characters.size()); ++i) {
      const bool model = g.active("Characters/" + row(i).characterName);
      EXPECT_EQ(
          g.active("Characters/" + row(i).characterName + "/" + row(i).characterName + " Weapons"),
          model)
          << i;
      EXPECT_EQ(g.active("CharacterButton" + std::to_string(i) + "/Highlight"), model) << i;
      if (model) out.push_back(i);
    }
    return out;
  }
};

// Nothing is stored yet, so row 0 is shown and given for free: 1 is stored under the character's
// name, with one log line.
TEST_F(CharacterScreen, FirstRunShowsTheFirstCharacterWithItsWeapons) {
  SelectionScreen& s = open();
  EXPECT_EQ(s.selected(), 0);
  EXPECT_EQ(shown(), std::vector<int>{0});
  EXPECT_EQ(g.settings().getInt(row(0).characterName, 0), 1);
  EXPECT_EQ(g.log().count("Gun Locked : " + row(0).characterName), 1u);
  EXPECT_TRUE(g.active("SelectButton"));
  EXPECT_FALSE(g.active("BuyButton"));
  EXPECT_EQ(g.text("CharacterName"), row(0).characterName);
}

// Row 2 isn't owned, and it is shown all the same, with its price and the Buy button.
TEST_F(CharacterScreen, OpensOnTheStoredCharacter) {
  g.settings().setInt("SelectedPlayed", 2);
  SelectionScreen& s = open();
  EXPECT_EQ(s.selected(), 2);
  EXPECT_EQ(shown(), std::vector<int>{2});
  EXPECT_TRUE(g.active("BuyButton"));
  EXPECT_EQ(g.text("CharacterPrice"), std::to_string(row(2).characterPrice));
}

TEST_F(CharacterScreen, AStoredIndexOutsideTheListOpensOnTheFirst) {
  // One below the list, the first index past its four rows, and one far outside. They are tried in
  // one game, with the setting rewritten before each opening.
  for (int stored : {-1, 4, 99}) {
    SCOPED_TRACE(stored);
    g.settings().setInt("SelectedPlayed", stored);
    SelectionScreen& s = open();
    EXPECT_EQ(s.selected(), 0);
    EXPECT_EQ(shown(), std::vector<int>{0});
    EXPECT_TRUE(g.log().contains("PlayerSelection: stored SelectedPlayed " +
                                 std::to_string(stored) +
                                 " names no character; showing character 0"));
  }
}

// Starts on row 0 and walks to row 3, the last.
TEST_F(CharacterScreen, NextTwiceShowsTheThirdAndStopsAtTheEnd) {
  SelectionScreen& s = open();
  EXPECT_FALSE(g.pressable("OnClickPrevious"));
  ASSERT_TRUE(g.click("OnClickNext"));
  ASSERT_TRUE(g.click("OnClickNext"));
  EXPECT_EQ(s.selected(), 2);
  EXPECT_EQ(shown(), std::vector<int>{2});
  ASSERT_TRUE(g.click("OnClickNext"));
  EXPECT_EQ(shown(), std::vector<int>{3});
  EXPECT_FALSE(g.pressable("OnClickNext"));
  // Called directly, since the button can't be pressed any more: the handler has to stop at the
  // end by itself.
  s.OnClickNext();
  EXPECT_EQ(shown(), std::vector<int>{3});
}

TEST_F(CharacterScreen, CashEqualToThePriceBuysAndShowsSelectAtOnce) {
  // Exactly the price, the least that may buy the character.
  g.settings().setInt("CurrentCash", row(1).characterPrice);
  open();
  ASSERT_TRUE(g.click("OnClickCharacterButton", 1));
  ASSERT_TRUE(g.click("OnClickBuy"));
  EXPECT_EQ(g.text("ConfirmationScreen/Heading"), "Confirmation!");
  ASSERT_TRUE(g.click("OnClickBuyYes"));
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), 0);
  EXPECT_EQ(g.text("CurrentCash"), "x 0");
  // The buttons behind the panel change with the purchase, without opening the scene again.
  EXPECT_TRUE(g.active("SelectButton"));
  EXPECT_FALSE(g.active("BuyButton"));
  EXPECT_EQ(g.settings().getInt(row(1).characterName, 0), 1);
  EXPECT_EQ(g.text("ConfirmationScreen/Statement"),
            "You have successfully purchased " + row(1).characterName + ".");
}

TEST_F(CharacterScreen, ThePanelBuysTheCharacterItOfferedAndLooksAtTheCashAgain) {
  g.settings().setInt("CurrentCash", row(1).characterPrice);
  SelectionScreen& s = open();
  // The handlers are called directly, because the open panel lies over the row buttons pressed
  // here.
  s.OnClickEntryButton(1);
  s.OnClickBuy();
  s.OnClickEntryButton(3);  // behind the open panel
  s.OnClickBuyYes();
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), 0);
  EXPECT_EQ(g.settings().getInt(row(1).characterName, 0), 1);
  // Row 3 was the one selected when yes was pressed, but the offer was for row 1, so row 3 must
  // not be handed out.
  EXPECT_EQ(g.settings().getInt(row(3).characterName, 0), 0);
  s.OnClickBuyYes();
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), 0) << "bought once, paid once";

  // The cash spent elsewhere after the offer: yes turns the panel to the short state.
  s.OnClickEntryButton(2);
  g.settings().setInt("CurrentCash", row(2).characterPrice);
  s.OnClickBuy();
  ASSERT_EQ(s.confirmationState(), BuyConfirmation::State::Confirm);
  // Taken away after the offer was made with exactly enough, so yes finds 5 missing. It has to
  // take nothing, leave the character locked and name the 5.
  g.settings().setInt("CurrentCash", row(2).characterPrice - 5);
  s.OnClickBuyYes();
  EXPECT_EQ(s.confirmationState(), BuyConfirmation::State::Short);
  EXPECT_EQ(g.settings().getInt("CurrentCash", -1), row(2).characterPrice - 5);
  EXPECT_EQ(g.settings().getInt(row(2).characterName, 0), 0);
  EXPECT_EQ(s.statement->text, "You need 5 more Cash to purchase " + row(2).characterName + ".");
  // The cash was changed in the settings and not by this screen, so its text follows with the next
  // frame.
  g.frames(1);
  EXPECT_EQ(g.text("CurrentCash"), "x " + std::to_string(row(2).characterPrice - 5));
}

TEST_F(CharacterScreen, ShortOfCashOffersTheStore) {
  g.settings().setInt("CurrentCash", 100);
  open();
  // Row 3 isn't owned here, and 100 is below its price, so the panel names the difference and
  // offers the store in place of yes.
  ASSERT_TRUE(g.click("OnClickCharacterButton", 3));
  ASSERT_TRUE(g.click("OnClickBuy"));
  EXPECT_EQ(g.text("ConfirmationScreen/Statement"),
            "You need " + std::to_string(row(3).characterPrice - 100) + " more Cash to purchase " +
                row(3).characterName + ".");
  EXPECT_FALSE(g.active("BuyYes"));
  EXPECT_TRUE(g.active("BuyStore"));
  EXPECT_FALSE(g.pressable("OnClickSelect")) << "a locked character cannot be chosen";
}

TEST_F(CharacterScreen, SelectStoresTheRowAndStartsTheMission) {
  // Marks the character of row 1 as owned, as a purchase would. The key has to match that row's
  // name in the catalogue, or Select below can't be pressed.
  g.settings().setInt("Viktor Kane", 1);
  open();
  ASSERT_TRUE(g.click("OnClickCharacterButton", 1));
  ASSERT_TRUE(g.click("OnClickSelect"));
  // Stores the row's index as it is, counted from 0.
  EXPECT_EQ(g.settings().getInt("SelectedPlayed", 0), 1);
  EXPECT_TRUE(g.active("LoadingScreen"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("GamePlay"));
}

TEST_F(CharacterScreen, BackShowsTheLoadingScreenAndReturnsToTheRecommendedGun) {
  // Level 9 recommends gun 2. The stored gun 5 is there to show that on the way back the
  // recommendation wins over the earlier choice.
  g.k().LevelNo = 9;
  g.settings().setInt("GunSelected", 5);
  open();
  ASSERT_TRUE(g.click("OnClickBack"));
  EXPECT_TRUE(g.active("LoadingScreen"));
  MenuPilot pilot(g.game());
  ASSERT_TRUE(pilot.waitForScene("ObjectSelection"));
  EXPECT_EQ(g.controller<GunSelection>().selected(), 2);
}

// The turntable spins by itself until a finger turns it; then the finger alone turns it.
TEST_F(CharacterScreen, TurntableSpinsUntilDraggedThenFollowsTheFinger) {
  // The turntable stands in the gun scene, not in the character scene this fixture opens.
  g.open("ObjectSelection");
  Transform& t = g.object("Turntable").transform();
  GunRotator& rotator = *g.object("Turntable").getComponent<GunRotator>();
  const glm::quat start = t.rotation();
  g.seconds(0.25f);
  EXPECT_TRUE(rotator.isRotation);
  // Undoing the later rotation from the earlier one leaves the turn between them, and its angle is
  // the amount spun. A quarter of a second at 180 degrees a second gives 45; the tolerance allows
  // for about one frame, 3 degrees at 60 frames a second.
  const float spun = glm::degrees(glm::angle(start * glm::inverse(t.rotation())));
  EXPECT_NEAR(spun, 45.f, 3.1f);  // 180 degrees a second

  const glm::quat before = t.rotation();
  // Ten pixels of drag, which at 1.5 degrees each make 15 degrees.
  g.game().engine().input().touch().feedMove(10.f);
  g.frames(1);
  EXPECT_FALSE(rotator.isRotation);
  const float turned = glm::degrees(glm::angle(before * glm::inverse(t.rotation())));
  // 1.5 degrees a pixel, after that frame's last bit of spin (3 degrees at 60 frames a second).
  EXPECT_NEAR(turned, 15.f + 3.f, 0.01f);
  const glm::quat after = t.rotation();
  // Thirty more frames of free spin would be 90 degrees. A dot product of 1 means that the two
  // rotations are the same.
  g.frames(30);
  EXPECT_NEAR(glm::dot(after, t.rotation()), 1.f, 1e-6f) << "no spin once dragged";
}

// Each character stands holding the gun chosen a screen ago, as its mission will hand it over;
// the marksman, who scopes every gun, holds it scoped.
TEST_F(CharacterScreen, EachCharacterHoldsTheChosenGun) {
  // Set before the scene opens. Gun numbers start at 1, so gun 3 is entry 2 of the list below.
  g.settings().set(keys::kGunSelected, 3);
  SelectionScreen& s = open();
  const kit::GunModel& chosen = catalogue.guns.at(2).model;
  // The test needs a gun without a scope of its own; with one, finding a scope in the last
  // character's hands would prove nothing.
  ASSERT_FALSE(chosen.has(kit::GunModel::Part::scope));
  const int last = static_cast<int>(catalogue.characters.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    SCOPED_TRACE(i);
    GameObject* held = s.entries[static_cast<std::size_t>(i)].held.get();
    ASSERT_NE(held, nullptr);
    // In the hands: it turns with the character.
    EXPECT_EQ(held->transform().parent(),
              &s.entries[static_cast<std::size_t>(i)].model->transform());
    const Transform* model = held->transform().findChild(kit::GunModel::kModelName);
    ASSERT_NE(model, nullptr);
    // The last row is the marksman, so its model is built from the scoped form of the gun and the
    // others from the plain one. The child count shows which was used.
    const std::size_t pieces = (i == last ? chosen.scoped() : chosen).pieces.size();
    EXPECT_EQ(model->childCount(), static_cast<int>(pieces));
    // True for the last row and false for the rest: a scope must be there for the marksman and
    // missing for the others.
    EXPECT_EQ(model->findChild("scope") != nullptr, i == last);
    // And in his hands: the trigger hand on the grip, the other under the front.
    const kit::GunHold* hold = model->gameObject().getComponent<kit::GunHold>();
    ASSERT_NE(hold, nullptr);
    const Transform& figure = s.entries[static_cast<std::size_t>(i)].model->transform();
    // Gives the centre of a hand in world space: the shape's pose places it within its object, and
    // the object's matrix takes it on into the world. The object's position alone would leave the
    // pose out.
    const auto hand = [&](std::string_view name) {
      const Transform& t = *figure.findChild(name);
      return glm::vec3(t.localToWorldMatrix() * t.gameObject().getComponent<Shape>()->pose *
                       glm::vec4(0.f, 0.f, 0.f, 1.f));
    };
    // The grip and support points are given in the gun model's space, so they are taken to world
    // space before being compared with the hands.
    EXPECT_LT(glm::distance(hand("HandR"), model->transformPoint(hold->hands.grip)), 1e-3f);
    EXPECT_LT(glm::distance(hand("HandL"), model->transformPoint(hold->hands.support)), 1e-3f);
  }
}

}  // namespace
}  // namespace cp
