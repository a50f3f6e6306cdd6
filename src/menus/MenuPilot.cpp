/*
 * Plays the menus as a player would, pressing buttons found by handler name and stepping frames
 * until the expected scene is up. toMission looks at the active scene on each pass and does that
 * screen's part, so it can start from any scene it knows. The presses go through click, which
 * first clears a full-screen ad, and the stepping goes through frames. A failure comes back as a
 * Result with its reason.
 */
#include "menus/MenuPilot.h"

#include "flow/Platform.h"
#include "flow/SceneNames.h"
#include "menus/SelectionScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TreeWalk.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Pressable.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

// Length of a default step, and the measure that turns seconds into step counts: the 60 seconds
// for an ad are about 3600 steps. With a stepper passed in, the limits still count steps, not
// time.
constexpr float kFrame = 1.f / 60.f;
// Each screen is passed through at most a few times on the way to a mission; more means the
// menus are going round in circles.
constexpr int kMaxScreens = 24;
// Past any close button's wait: an ad still not closable by then never will be.
constexpr float kAdCloseSeconds = 60.f;

// The first active object with a T ends the walk; null when there is none.
template <class T>
T* findComponent(Engine& engine) {
  T* found = nullptr;
  forEachActive(engine, [&](GameObject& o) { return (found = o.getComponent<T>()) != nullptr; });
  return found;
}

}  // namespace

MenuPilot::MenuPilot(Game& game, Stepper step) : game_(game), step_(std::move(step)) {
  if (!step_) {
    // Refers to the game itself, which must therefore outlive the pilot.
    step_ = [&game](int n) {
      for (int i = 0; i < n; ++i) game.engine().step(kFrame);
    };
  }
}

// Needs no pilot: it steps no frames and does not look for an ad. False when no button is found or
// the click is refused.
bool MenuPilot::press(Game& game, std::string_view handler, std::optional<int> arg) {
  Button* b = findPressable(game.engine(), handler, arg);
  return b && b->click();
}

// A hand left empty keeps the one set before, so the two can be replaced separately.
void MenuPilot::setHands(Hands hands) {
  if (hands.click) hands_.click = std::move(hands.click);
  if (hands.closeAd) hands_.closeAd = std::move(hands.closeAd);
}

// Frames are stepped only to get rid of an ad, before the press; the caller must step or wait for
// what the press brings about.
bool MenuPilot::click(std::string_view handler, std::optional<int> arg) {
  // A full-screen ad covers the screen: a player closes it before anything else can be pressed.
  if (!closeFullScreenAd()) return false;
  Button* b = findPressable(game_.engine(), handler, arg);
  return b && (hands_.click ? hands_.click(*b) : b->click());
}

bool MenuPilot::closeFullScreenAd() {
  if (!game_.hasService<Platform>()) return true;
  sdk::AdsNetwork& ads = game_.service<Platform>().ads();
  const int limit = static_cast<int>(kAdCloseSeconds / kFrame);
  // One limit covers the whole call, so ads that follow one another share it. After a close the
  // loop asks again, because another ad may be up.
  for (int i = 0; i < limit; ++i) {
    const std::optional<sdk::ShownAd> up = ads.shownAd();
    if (!up) return true;
    if (up->closable()) {
      if (hands_.closeAd ? hands_.closeAd() : ads.closeShownAd()) {
        frames(1);
        continue;
      }
    }
    frames(1);
  }
  // The last step may have removed the ad, so it is asked once more.
  return !ads.shownAd();
}

void MenuPilot::frames(int n) {
  step_(n);
  frames_ += n;
}

bool MenuPilot::waitForScene(std::string_view scene, float maxSeconds) {
  Engine& engine = game_.engine();
  const int limit = static_cast<int>(maxSeconds / kFrame);
  for (int i = 0; i < limit; ++i) {
    // The name alone is not enough: while a load is pending the scene of that name may be about to
    // be replaced.
    if (engine.activeSceneName() == scene && !engine.sceneLoadPending()) {
      frames(1);  // the new scene's behaviours start in its first frame
      return true;
    }
    frames(1);
  }
  return false;
}

bool MenuPilot::pressAndWait(std::string_view handler, std::optional<int> arg,
                             std::string_view scene) {
  return click(handler, arg) && waitForScene(scene);
}

// Gives the highest gun number owned or affordable, not the dearest: with 500 cash, gun 3 at 400
// and gun 4 at 600, the answer is 3, or 4 if that one is already owned. 0 means no screen or no
// such gun.
int MenuPilot::bestGun() const {
  const SelectionScreen* screen = findComponent<SelectionScreen>(game_.engine());
  if (!screen) return 0;
  const int cash = game_.settings().get(keys::kCurrentCash);
  int best = 0;
  // The catalogue runs from the weakest gun to the strongest.
  for (int n = 1; n <= static_cast<int>(screen->entries.size()); ++n) {
    if (screen->owns(n) || screen->entries[static_cast<std::size_t>(n - 1)].price <= cash) {
      best = n;
    }
  }
  return best;
}

MenuPilot::Result MenuPilot::chooseGun() {
  const SelectionScreen* screen = findComponent<SelectionScreen>(game_.engine());
  if (!screen) return fail("gun selection has no selection screen");
  const int gun = bestGun();
  if (gun == 0) return fail("no gun is owned or affordable");
  // Selected before buying, because the buy press carries no gun number.
  if (screen->selected() != gun && !click("OnClickGunButton", gun)) {
    return fail("the button of gun " + std::to_string(gun) + " cannot be pressed");
  }
  if (!screen->owns(gun)) {
    if (!click("OnClickBuy") || !click("OnClickBuyYes")) {
      return fail("buying gun " + std::to_string(gun) + " was refused");
    }
    // The result is ignored: the purchase is already made, and a panel that cannot be closed shows
    // up in the next press.
    click("OnClickBuyNo");  // the OK button closes the panel
  }
  if (!pressAndWait("OnClickSelect", std::nullopt, SceneNames::kPlayerSelection)) {
    return fail("selecting gun " + std::to_string(gun) + " did not lead to character selection");
  }
  return {true, "gun " + std::to_string(gun)};
}

MenuPilot::Result MenuPilot::chooseCharacter() {
  const SelectionScreen* screen = findComponent<SelectionScreen>(game_.engine());
  if (!screen) return fail("character selection has no selection screen");
  if (!screen->owns(screen->selected()) && !click("OnClickCharacterButton", 0)) {
    return fail("the first character cannot be chosen");
  }
  // Read after the press above, which may change the selection, and before the next one, which
  // leaves this screen's scene.
  const int chosen = screen->selected();
  if (!pressAndWait("OnClickSelect", std::nullopt, SceneNames::kGamePlay)) {
    return fail("selecting the character did not start the mission");
  }
  return {true, "character " + std::to_string(chosen)};
}

MenuPilot::Result MenuPilot::toMission(int level) {
  Engine& engine = game_.engine();
  GameConstantLocal& k = game_.constants();
  std::string gun;
  std::string route;  // the screens passed through, for the bot's report
  for (int screens = 0; screens < kMaxScreens; ++screens) {
    // Let a load under way finish before looking at the screen.
    if (engine.sceneLoadPending() && !waitForScene(engine.activeSceneName())) {
      return fail("a scene load did not finish");
    }
    // Copied after the wait, so that this pass works on one name even as the presses below change
    // the scene.
    const std::string scene = engine.activeSceneName();
    route += (route.empty() ? "" : " > ") + scene;
    if (scene == "Intro") {
      if (!waitForScene(SceneNames::kMainMenu)) return fail("the intro never left for the menu");
    } else if (scene == SceneNames::kMainMenu) {
      // On screen the consent panel stands over the menu until it is answered: "later" is the
      // answer that decides nothing for the player.
      bool played = click("OnClickPlay");
      if (!played && click("OnClickLater")) {
        frames(1);
        played = click("OnClickPlay");
      }
      if (!played || !waitForScene(SceneNames::kLevelSelection)) {
        return fail("play did not open level selection");
      }
    } else if (scene == SceneNames::kLevelSelection) {
      if (!click("OnClickLevelBtn", level)) {
        return fail("level " + std::to_string(level) + " is locked");
      }
      if (!pressAndWait("OnClickNext", std::nullopt, SceneNames::kObjectSelection)) {
        return fail("next did not open gun selection");
      }
    } else if (scene == SceneNames::kGameOver) {
      // The stars of a clear wait for the rating prompt's answer; "later" lets them be kept.
      if (click("onClickRateUsLater")) frames(1);
      // Next serves only the level right after the one played: from 4 it leads to 5, while 4 again
      // or 7 goes through level selection.
      const bool next = k.LevelNo + 1 == level && findPressable(game_.engine(), "onClickNext");
      if (next) {
        if (!pressAndWait("onClickNext", std::nullopt, SceneNames::kObjectSelection)) {
          return fail("next level did not open gun selection");
        }
      } else if (!pressAndWait("onClickSelectLevel", std::nullopt, SceneNames::kLevelSelection)) {
        return fail("the results screen did not open level selection");
      }
    } else if (scene == SceneNames::kObjectSelection) {
      // The menus are set to another level, so go back and let a later pass choose the right one.
      // From character selection this takes two steps back, through gun selection.
      if (k.LevelNo != level) {
        if (!pressAndWait("OnClickBack", std::nullopt, SceneNames::kLevelSelection)) {
          return fail("back from gun selection did not open level selection");
        }
        continue;
      }
      Result r = chooseGun();
      if (!r) return r;
      gun = r.message;
    } else if (scene == SceneNames::kPlayerSelection) {
      if (k.LevelNo != level) {
        if (!pressAndWait("OnClickBack", std::nullopt, SceneNames::kObjectSelection)) {
          return fail("back from character selection did not open gun selection");
        }
        continue;
      }
      Result r = chooseCharacter();
      if (!r) return r;
      // Gun and character are joined for the report; when the route began on this screen there is
      // no gun to name.
      gun += gun.empty() ? r.message : ", " + r.message;
    } else if (scene == SceneNames::kStore) {
      if (!click("OnClickBack")) return fail("the store has no way back");
      // No scene is awaited by name, since the store leads back to whichever screen opened it; the
      // next pass waits for the load.
      frames(1);
    } else if (scene == SceneNames::kGamePlay) {
      // A mission of the wanted level already under way counts as reached; one of another level is
      // reported and not abandoned.
      if (k.LevelNo == level) {
        if (!closeFullScreenAd()) return fail("the ad over the mission would not close");
        return {true, "level " + std::to_string(level) + (gun.empty() ? "" : ", " + gun) + " via " +
                          route};
      }
      return fail("a mission of level " + std::to_string(k.LevelNo) + " is under way");
    } else {
      return fail("no way known from scene '" + scene + "'");
    }
  }
  return fail("the menus went round without reaching the mission");
}

}  // namespace cp
