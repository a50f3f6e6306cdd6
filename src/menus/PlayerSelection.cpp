/*
 * Runs the character selection screen, with selectedcharacterIndex as the row everything else
 * follows. start() restores that row from the settings, select() moves it, and update() refreshes
 * the cash, glides the property bars and turns the model each frame. Ownership is kept in the
 * settings under the character's name and decides whether the buy or the select controls show.
 * Buying goes through the offer and completeBuy calls of BuyConfirmation, and both ways out share
 * leaving_ so that only one scene load is started.
 */
#include "menus/PlayerSelection.h"

#include "flow/LiveLoadScene.h"
#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "menus/PointerProbe.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {
constexpr float kBarGlide = 0.1f;
// Each call covers a tenth of the remaining distance: from 0 towards 1 the bar reads 0.1, 0.19,
// 0.271. The step is per frame and ignores deltaTime, so a higher frame rate fills the bars
// sooner.
void glide(const Ref<Image>& bar, float target) {
  if (Image* b = bar.get()) b->setFillAmount(b->fillAmount + (target - b->fillAmount) * kBarGlide);
}
}  // namespace

void PlayerSelection::click() { menu_ui::play(buttonClick); }

bool PlayerSelection::validRow(int row) const {
  return row >= 0 && row < static_cast<int>(characterDetails.size());
}

// The saved key is built from characterName, so renaming a character in the scene data makes an
// earlier purchase unfindable. A row outside the list counts as not owned.
bool PlayerSelection::ownsCharacter(int row) const {
  if (!validRow(row)) return false;
  return Game::of(*this).settings().get(keys::kOwned.named(
             characterDetails[static_cast<std::size_t>(row)].characterName)) != 0;
}

void PlayerSelection::start() {
  Game& game = Game::of(*this);
  SettingsStore& settings = game.settings();
  engine().setTimeScale(1.f);
  showCash();
  // Comes before SetUnlockUI, so that characters unlocked from the outset already read as owned
  // when the buttons are set.
  SetGunsUnlockingOnStart();
  if (characterDetails.empty()) {
    log("PlayerSelection: the scene has no characters");
    return;
  }
  selectedcharacterIndex = settings.get(keys::kSelectedPlayed);
  // The stored row may not fit this scene's list. The fallback to 0 changes only what is shown;
  // the setting stays as it was until the player selects.
  if (!validRow(selectedcharacterIndex)) {
    log("PlayerSelection: stored SelectedPlayed " + std::to_string(selectedcharacterIndex) +
        " names no character; showing character 0");
    selectedcharacterIndex = 0;
  }
  // Every weapons object goes off first, since showSelection below turns on just the one of the
  // current row.
  for (const CharacterDetails& c : characterDetails)
    menu_ui::setActive(c.characterGunsObject, false);
  showSelection(true);
  SetUnlockUI(selectedcharacterIndex);
  updateStepButtons();
  // Keeps the scene's own setting, which RotateVehicle puts back each frame while dragging is
  // enabled.
  _autoRotate = autoRotateCharacter;
}

void PlayerSelection::SetGunsUnlockingOnStart() {
  SettingsStore& settings = Game::of(*this).settings();
  for (const CharacterDetails& c : characterDetails) {
    // Writes only where no ownership is recorded yet, so later visits leave the settings
    // untouched.
    if (c.unlocked && settings.get(keys::kOwned.named(c.characterName)) == 0) {
      settings.set(keys::kOwned.named(c.characterName), 1);
      log("Gun Locked : " + c.characterName);
    }
  }
}

void PlayerSelection::SetUnlockUI(int gunInd) {
  if (!validRow(gunInd)) return;
  const CharacterDetails& c = characterDetails[static_cast<std::size_t>(gunInd)];
  const bool owned = Game::of(*this).settings().get(keys::kOwned.named(c.characterName)) != 0;
  menu_ui::setActive(buyButton, !owned);
  menu_ui::setActive(selectButton, owned);
  menu_ui::setActive(lockImage, !owned);
  menu_ui::setActive(priceDetail, !owned);
  // The price text is refreshed only for a locked character; for an owned one priceDetail has just
  // been hidden.
  if (!owned) menu_ui::setText(characterPrice, std::to_string(c.characterPrice));
  menu_ui::setText(characterName, c.characterName);
}

void PlayerSelection::showCash() {
  // shownCash_ starts at -1, so the first call writes the text even when the balance is 0.
  menu_ui::showBalance(currentCash, Game::of(*this).settings().get(keys::kCurrentCash), shownCash_);
}

void PlayerSelection::update() {
  // A pack bought in the medic-and-grenade panel spends the same cash.
  showCash();
  SetProperties();
  RotateVehicle();
}

void PlayerSelection::SetProperties() {
  if (!validRow(selectedcharacterIndex)) return;
  const CharacterDetails& c = characterDetails[static_cast<std::size_t>(selectedcharacterIndex)];
  glide(hpBar, c.hpVar);
  glide(ultimateBar, c.ultimateVar);
  glide(speedBar, c.speedVar);
}

void PlayerSelection::RotateVehicle() {
  if (!validRow(selectedcharacterIndex)) return;
  GameObject* model =
      characterDetails[static_cast<std::size_t>(selectedcharacterIndex)].characterObject.get();
  if (!model) return;
  if (autoRotateCharacter) {
    model->transform().rotate(glm::vec3(0.f, 1.f, 0.f), rotateSpeed * deltaTime() * rotateDir,
                              Space::Self);
  }
  if (!rotateCharacterByDrag) return;
  const PointerProbe::Hit hit = PointerProbe::probe(Game::of(*this), *model);
  raycastTarget = hit.onModel;
  // Over the model, the left half of the view gives 1 and the right half, 0.5 included, gives -1.
  // Off the model the last direction stays.
  if (raycastTarget) rotateDir = hit.viewport.x < 0.5f ? 1.f : -1.f;
  // While dragging is enabled, a change made to autoRotateCharacter after start() lasts no longer
  // than this call.
  autoRotateCharacter = _autoRotate;
  raycastTarget = false;
}

// Acts on the current row, so a change of row needs a call with false before the index moves and
// one with true after it.
void PlayerSelection::showSelection(bool active) {
  if (!validRow(selectedcharacterIndex)) return;
  const CharacterDetails& c = characterDetails[static_cast<std::size_t>(selectedcharacterIndex)];
  menu_ui::setActive(c.characterObject, active);
  menu_ui::setActive(c.characterGunsObject, active);
  menu_ui::setChildActive(menu_ui::child(charcaterButtons.get(), selectedcharacterIndex),
                          kHighlightChild, active);
}

void PlayerSelection::updateStepButtons() {
  // With three characters, row 0 hides the previous button, row 2 hides the next one and row 1
  // shows both.
  menu_ui::setActive(previousButton, selectedcharacterIndex > 0);
  menu_ui::setActive(nextButton,
                     selectedcharacterIndex + 1 < static_cast<int>(characterDetails.size()));
}

void PlayerSelection::select(int row) {
  // Next and Previous pass their row unchecked; stepping past either end, to -1 for example, stops
  // here and keeps the selection.
  if (!validRow(row)) return;
  showSelection(false);
  selectedcharacterIndex = row;
  showSelection(true);
  SetUnlockUI(row);
  updateStepButtons();
}

void PlayerSelection::OnClickCharacterButton(int gunInd) {
  click();
  if (!validRow(gunInd)) {
    log("PlayerSelection: there is no character " + std::to_string(gunInd));
    return;
  }
  select(gunInd);
}

void PlayerSelection::OnClickNext() {
  click();
  select(selectedcharacterIndex + 1);
}

void PlayerSelection::OnClickPrevious() {
  click();
  select(selectedcharacterIndex - 1);
}

void PlayerSelection::OnClickBuy() {
  click();
  if (!validRow(selectedcharacterIndex)) return;
  const CharacterDetails& c = characterDetails[static_cast<std::size_t>(selectedcharacterIndex)];
  // No offer is made for a character already owned, so it cannot be put up for sale twice.
  if (ownsCharacter(selectedcharacterIndex)) return;
  offer(Game::of(*this).settings().get(keys::kCurrentCash), c.characterPrice, c.characterName,
        selectedcharacterIndex, c.characterName);
}

void PlayerSelection::OnClickBuyYes() {
  // Read before completeBuy runs, while the confirmation still describes the offer being answered.
  if (confirmationState() == State::Confirm) log("buy yes " + offeredName());
  click();
  completeBuy(Game::of(*this).settings(), keys::kCurrentCash);
  // The cash and buttons are refreshed from the settings whatever came of the purchase, so the
  // screen matches what was saved.
  showCash();
  SetUnlockUI(selectedcharacterIndex);
}

void PlayerSelection::OnClickBuyNo() {
  click();
  closeConfirmation();
}

void PlayerSelection::OnClickSelect() {
  click();
  if (!ownsCharacter(selectedcharacterIndex)) {
    log("PlayerSelection: character " + std::to_string(selectedcharacterIndex) +
        " is locked; not selected");
    return;
  }
  // The choice is saved only here; browsing, buying or going back leaves the stored character
  // alone.
  Game::of(*this).settings().set(keys::kSelectedPlayed, selectedcharacterIndex);
  LoadNextScene();
}

void PlayerSelection::OnClickBack() {
  click();
  LoadPreviousScene();
}

void PlayerSelection::OnClickStore() {
  click();
  StoreVisit::enter(Game::of(*this));
}

void PlayerSelection::onClickInGameStore() {
  click();
  menu_ui::setActive(inGameStore, true);
}

void PlayerSelection::LoadNextScene() {
  // LoadPreviousScene checks the same flag, so whichever of Select and Back comes first wins and
  // the other does nothing.
  if (leaving_) return;
  leaving_ = true;
  auto load = SceneManagerLocal::Instance(Game::of(*this)).PlayerSelection2GamePlayAsync();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void PlayerSelection::LoadPreviousScene() {
  if (leaving_) return;
  leaving_ = true;
  auto load = SceneManagerLocal::Instance(Game::of(*this)).PlayerSelection2ObjectSelectionAsync();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

}  // namespace cp
