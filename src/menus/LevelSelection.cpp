/*
 * Opens the level buttons up to the stored progress and keeps the chosen level in the game
 * constants, where later screens read it. The progress is a 0-based index while LevelNo and the
 * button clicks count from 1, so conversions by one run through the code. On start the progress is
 * brought into range before the buttons are opened, and the newest open level is then highlighted
 * and described. A click moves the highlight, the level number and the statement together.
 */
#include "menus/LevelSelection.h"

#include <algorithm>

#include "flow/LiveLoadScene.h"
#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

// The six kinds of mission come round in this order, level 1 being the first kind.
constexpr const char* kStatements[6] = {
    "Soldier! take cover and eliminate all the approaching enemies.",
    "Make sure all the civilians reach their destination safely by killing the enemies.",
    "Its sniper time. Kill the enemies and save the allied soldier.",
    "The enemies are coming, kill all of them.",
    "Save the civilians from the enemies trying to kill them.",
    "Provide sniper support to your allied brother fighting on the ground.",
};

// The last five levels are the finale: the same kinds, told as the end of the campaign.
constexpr const char* kFinaleStatements[5] = {
    "The final push! Get every civilian out alive by killing the enemies on their way.",
    "Last sniper run. Kill the enemies and bring the allied soldier home.",
    "Their last army is coming, kill every one of them.",
    "The civilians are cornered. Kill the enemies before they get to them.",
    "The final battle! Give your allied brother sniper cover till the last enemy falls.",
};

// The finale table is indexed from this level, so levels 26 to 30 must match its five entries.
constexpr int kFirstFinaleLevel = 26;
constexpr int kLastLevel = 30;

}  // namespace

// Level 8 gives index 7 % 6 = 1, the second statement; level 26 gives index 0 of the finale table.
// The range check keeps both indexes inside their tables.
const char* LevelSelection::statementFor(int levelNo) {
  if (levelNo < 1 || levelNo > kLastLevel) return nullptr;
  if (levelNo >= kFirstFinaleLevel) return kFinaleStatements[levelNo - kFirstFinaleLevel];
  return kStatements[(levelNo - 1) % 6];
}

void LevelSelection::click() { menu_ui::play(buttonClick); }

void LevelSelection::setHighlight(int levelNo, bool active) {
  GameObject* button = menu_ui::child(levelSelection.get(), levelNo - 1);
  menu_ui::setChildActive(menu_ui::child(button, kFaceChild), kHighlightChild, active);
}

void LevelSelection::start() {
  Game& game = Game::of(*this);
  GameConstantLocal& k = game.constants();
  SettingsStore& settings = game.settings();
  engine().setTimeScale(1.f);

  level = settings.get(keys::kUnlockLevel);
  // Keeps the index below the level count: with MaxLevels at 30, a stored 30 becomes 29. The check
  // for negatives follows, so it also catches a MaxLevels of 0.
  if (level + 1 > k.MaxLevels) level = k.MaxLevels - 1;
  if (level < 0) {
    log("LevelSelection: stored UnlockLevel " + std::to_string(level) +
        " is below 0; showing level 1 open");
    level = 0;
  }
  GameObject* list = levelSelection.get();
  // The bound is inclusive because level is an index: a value of 2 opens three buttons.
  for (int i = 0; i <= level; ++i) {
    GameObject* button = menu_ui::child(list, i);
    if (!button) {
      log("LevelSelection: no button for level " + std::to_string(i + 1));
      break;
    }
    menu_ui::setChildActive(button, kLockChild, false);
    menu_ui::setChildActive(button, kFaceChild, true);
    // A button has three star images; a count beyond that shows them all.
    const int s = std::min(settings.get(keys::kStars.named(keys::starsName(i + 1))), kStarImages);
    GameObject* holder = menu_ui::child(menu_ui::child(button, kFaceChild), kStarHolderChild);
    for (int star = 1; star <= s; ++star) {
      // Star 1 is child 3, so two stars switch on children 3 and 4.
      menu_ui::setChildActive(holder, star + kFirstStarChild - 1, true);
    }
  }
  setHighlight(level + 1, true);
  // Set before SetLevels, which takes the level from here to choose the statement.
  k.LevelNo = level + 1;
  SetLevels();
  startRoutine(OnDisableAnimator());
}

// A level without a statement keeps the previous text.
void LevelSelection::SetLevels() {
  if (const char* text = statementFor(Game::of(*this).constants().LevelNo)) missionText = text;
  menu_ui::setText(missionStatement, missionText);
}

// Runs beside the screen as a routine; the animator is looked up after the wait, and an empty
// reference is skipped.
Routine LevelSelection::OnDisableAnimator() {
  co_await waitSeconds(kScrollAnimationSeconds);
  if (Animator* a = scrollAnimator.get()) a->setEnabled(false);
}

void LevelSelection::OnClickLevelBtn(int levelNo) {
  click();
  GameConstantLocal& k = Game::of(*this).constants();
  // Must come before LevelNo is overwritten, since that is the only record of which button is lit.
  setHighlight(k.LevelNo, false);
  k.LevelNo = levelNo;
  setHighlight(levelNo, true);
  SetLevels();
}

void LevelSelection::OnClickLock() {
  click();
  menu_ui::setActive(lockPopup, true);
}

void LevelSelection::OnClickOk() {
  click();
  menu_ui::setActive(lockPopup, false);
}

void LevelSelection::OnClickNext() {
  click();
  LoadNextScene();
}

void LevelSelection::OnClickBack() {
  click();
  LoadPreviousScene();
}

void LevelSelection::OnClickStore() {
  click();
  StoreVisit::enter(Game::of(*this));
}

void LevelSelection::onClickInGameStore() {
  click();
  menu_ui::setActive(inGameStore, true);
}

void LevelSelection::LoadNextScene() {
  // Shared with the way back, so only the first exit clicked starts a scene change.
  if (leaving_) return;
  leaving_ = true;
  auto load = SceneManagerLocal::Instance(Game::of(*this)).LevelSelection2ObjectSelectionAsync();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void LevelSelection::LoadPreviousScene() {
  if (leaving_) return;
  leaving_ = true;
  SceneManagerLocal::Instance(Game::of(*this)).LevelSelection2MainMenu();
}

}  // namespace cp
