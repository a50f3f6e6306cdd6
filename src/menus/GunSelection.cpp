/*
 * Drives the gun screen around selectedGunIndex, a 1-based gun number whose row in gunDetails is
 * one less. On start it settles ownership, then the recommendation, then the opening gun; later
 * clicks go through select, which swaps model, highlight and buttons together, while update eases
 * the bars and turns the model each frame. Ownership is kept in the settings under the gun's name
 * and read afresh whenever it is needed. A buy click makes an offer through the confirmation base,
 * and yes completes it.
 */
#include "menus/GunSelection.h"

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

// Rows with fewer than seven levels are padded with zeros by the language, so 0 can't be used as a
// real level here.
struct Recommendation {
  int gun;
  int levels[7];
};

// Sniper levels (every third from 12) want the long gun; the rest climb one gun every few levels.
constexpr Recommendation kRecommended[] = {
    {1, {1, 2, 4, 5}},
    {2, {3, 6, 9}},
    {3, {7, 8, 10, 11}},
    {4, {13, 14, 16, 17}},
    {5, {19, 20, 22, 23}},
    {6, {25, 26, 28, 29}},
    {7, {12, 15, 18, 21, 24, 27, 30}},
};

// Covers a tenth of the remaining distance per call, so a bar going from 0 to 0.8 shows 0.08, then
// 0.152. The step ignores frame time, so the bars settle faster at higher frame rates.
void glide(const Ref<Image>& bar, float target) {
  if (Image* b = bar.get()) {
    b->setFillAmount(b->fillAmount + (target - b->fillAmount) * GunSelection::kBarGlide);
  }
}

}  // namespace

// Searches the rows in order and returns the first match: level 12 is found in the last row and
// gives gun 7.
int GunSelection::recommendedGunFor(int levelNo) {
  for (const Recommendation& r : kRecommended) {
    for (int level : r.levels) {
      // Without the zero test, level 0 would match the padding of the first row and be given gun
      // 1.
      if (level != 0 && level == levelNo) return r.gun;
    }
  }
  return 0;
}

void GunSelection::click() { menu_ui::play(buttonClick); }

bool GunSelection::validGun(int gunNumber) const {
  return gunNumber >= 1 && gunNumber <= static_cast<int>(gunDetails.size());
}

// The range check comes first because the name is read from the row, and gun 0 would index before
// the list.
bool GunSelection::ownsGun(int gunNumber) const {
  if (!validGun(gunNumber)) return false;
  return Game::of(*this).settings().get(keys::kOwned.named(gunDetails[gunNumber - 1].gunName)) != 0;
}

void GunSelection::start() {
  Game& game = Game::of(*this);
  SettingsStore& settings = game.settings();
  // A stored 0 is no gun number, so it is replaced before anything reads the choice back.
  if (settings.get(keys::kGunSelected.withDefault(1)) == 0) settings.set(keys::kGunSelected, 1);
  engine().setTimeScale(1.f);
  showCash();
  // Must run before SetUnlockUI, which looks only at the settings: a free gun not yet marked as
  // owned would be shown with a price.
  SetGunsUnlockingOnStart();
  SetRecommededGun();
  selectedGunIndex = recommendedGunIndex;
  if (!validGun(selectedGunIndex)) {
    // A level beyond the table (or a catalogue shorter than it): open on the gun chosen last.
    int fallback = settings.get(keys::kGunSelected.withDefault(1));
    // Gun 1 may be missing too when the list is empty; the check for an empty list below covers
    // that.
    if (!validGun(fallback)) fallback = 1;
    log("GunSelection: no recommended gun " + std::to_string(recommendedGunIndex) + " for level " +
        std::to_string(game.constants().LevelNo) + "; showing gun " + std::to_string(fallback));
    selectedGunIndex = fallback;
  }
  if (gunDetails.empty()) {
    log("GunSelection: the scene has no guns");
    return;
  }
  showSelection(true);
  if (validGun(recommendedGunIndex)) {
    menu_ui::setChildActive(menu_ui::child(gunsButtons.get(), recommendedGunIndex - 1),
                            kRecommendedChild, true);
  }
  SetUnlockUI(selectedGunIndex - 1);
  updateStepButtons();
  // Remembers the configured spin setting, which RotateVehicle puts back each frame while dragging
  // is enabled.
  _autoRotate = autoRotateVehicles;
}

void GunSelection::SetGunsUnlockingOnStart() {
  SettingsStore& settings = Game::of(*this).settings();
  for (const GunDetails& gun : gunDetails) {
    if (gun.unlocked && settings.get(keys::kOwned.named(gun.gunName)) == 0) {
      settings.set(keys::kOwned.named(gun.gunName), 1);
      log("Gun Locked : " + gun.gunName);
    }
  }
}

// Leaves recommendedGunIndex as it was, at first 0, when the table has no gun for the level; start
// then falls back to the stored choice. The scrollbar has just two positions here: gun 4 gives 0
// and gun 5 gives 1.
void GunSelection::SetRecommededGun() {
  const int levelNo = Game::of(*this).constants().LevelNo;
  if (const int gun = recommendedGunFor(levelNo); gun != 0) recommendedGunIndex = gun;
  if (Scrollbar* s = scrollHorizontal.get()) {
    s->setValue(recommendedGunIndex > kLastGunOnLeftEnd ? 1.f : 0.f);
  }
}

// Takes a row index, not a gun number, so callers pass the number less one. The price text is left
// alone for an owned gun because its panel is hidden.
void GunSelection::SetUnlockUI(int gunInd) {
  if (gunInd < 0 || gunInd >= static_cast<int>(gunDetails.size())) return;
  const GunDetails& gun = gunDetails[static_cast<std::size_t>(gunInd)];
  const bool owned = Game::of(*this).settings().get(keys::kOwned.named(gun.gunName)) != 0;
  menu_ui::setActive(buyButton, !owned);
  menu_ui::setActive(selectButton, owned);
  menu_ui::setActive(lockImage, !owned);
  menu_ui::setActive(priceDetail, !owned);
  if (!owned) menu_ui::setText(gunPrice, std::to_string(gun.gunPrice));
  menu_ui::setText(gunName, gun.gunName);
}

void GunSelection::showCash() {
  menu_ui::showBalance(currentCash, Game::of(*this).settings().get(keys::kCurrentCash), shownCash_);
}

void GunSelection::update() {
  // A pack bought in the medic-and-grenade panel spends the same cash.
  showCash();
  SetProperties();
  RotateVehicle();
}

void GunSelection::SetProperties() {
  if (!validGun(selectedGunIndex)) return;
  const GunDetails& gun = gunDetails[static_cast<std::size_t>(selectedGunIndex - 1)];
  glide(damageBar, gun.damageVar);
  glide(fireRateBar, gun.fireRateVar);
  glide(accuracyBar, gun.accuracyVar);
  glide(stabilityBar, gun.stabilityVar);
  glide(clipSizeBar, gun.clipSizeVar);
}

// Rotates first and reads the pointer afterwards, so a new direction takes effect on the next
// frame. The left half of the view sets the direction to 1 and the right half to -1; off the
// model, the last direction stays.
void GunSelection::RotateVehicle() {
  if (!validGun(selectedGunIndex)) return;
  GameObject* model = gunDetails[static_cast<std::size_t>(selectedGunIndex - 1)].gunObject.get();
  if (!model) return;
  if (autoRotateVehicles) {
    model->transform().rotate(glm::vec3(0.f, 1.f, 0.f), rotateSpeed * deltaTime() * rotateDir,
                              Space::Self);
  }
  // With dragging off, autoRotateVehicles is not restored below, so a change made to it after
  // start lasts.
  if (!rotateVehicleByDrag) return;
  const PointerProbe::Hit hit = PointerProbe::probe(Game::of(*this), *model);
  raycastTarget = hit.onModel;
  if (raycastTarget) rotateDir = hit.viewport.x < 0.5f ? 1.f : -1.f;
  // Pointing steers the spin but never stops it.
  autoRotateVehicles = _autoRotate;
  raycastTarget = false;
}

// Works on the current selectedGunIndex, so the old gun has to be hidden before the index changes
// and the new one shown after.
void GunSelection::showSelection(bool active) {
  if (!validGun(selectedGunIndex)) return;
  menu_ui::setActive(gunDetails[static_cast<std::size_t>(selectedGunIndex - 1)].gunObject, active);
  menu_ui::setChildActive(menu_ui::child(gunsButtons.get(), selectedGunIndex - 1), kHighlightChild,
                          active);
}

void GunSelection::updateStepButtons() {
  menu_ui::setActive(previousButton, selectedGunIndex > 1);
  menu_ui::setActive(nextButton, selectedGunIndex < static_cast<int>(gunDetails.size()));
}

// An invalid number changes nothing, which lets the step buttons pass one beyond either end
// without a check of their own.
void GunSelection::select(int gunNumber) {
  if (!validGun(gunNumber)) return;
  showSelection(false);
  selectedGunIndex = gunNumber;
  showSelection(true);
  SetUnlockUI(gunNumber - 1);
  updateStepButtons();
}

void GunSelection::OnClickGunButton(int gunInd) {
  click();
  if (!validGun(gunInd)) {
    log("GunSelection: there is no gun " + std::to_string(gunInd));
    return;
  }
  select(gunInd);
}

void GunSelection::OnClickNext() {
  click();
  select(selectedGunIndex + 1);
}

void GunSelection::OnClickPrevious() {
  click();
  select(selectedGunIndex - 1);
}

void GunSelection::OnClickBuy() {
  click();
  if (!validGun(selectedGunIndex)) return;
  const GunDetails& gun = gunDetails[static_cast<std::size_t>(selectedGunIndex - 1)];
  // An owned gun is never offered, so it can't be paid for twice from here.
  if (ownsGun(selectedGunIndex)) return;
  offer(Game::of(*this).settings().get(keys::kCurrentCash), gun.gunPrice, gun.gunName,
        selectedGunIndex, gun.gunName);
}

void GunSelection::OnClickBuyYes() {
  // The state and name are read before completeBuy so that the log line describes the offer being
  // answered.
  if (confirmationState() == State::Confirm) log("buy yes " + offeredName());
  click();
  completeBuy(Game::of(*this).settings(), keys::kCurrentCash);
  showCash();
  // Redrawn whether or not the purchase went through, since the panel takes its state from the
  // settings.
  SetUnlockUI(selectedGunIndex - 1);
}

void GunSelection::OnClickBuyNo() {
  click();
  closeConfirmation();
}

void GunSelection::OnClickSelect() {
  click();
  // Ownership is checked again here rather than relying on the select button being hidden for a
  // locked gun.
  if (!ownsGun(selectedGunIndex)) {
    log("GunSelection: gun " + std::to_string(selectedGunIndex) + " is locked; not selected");
    return;
  }
  // Stores the 1-based number before leaving; start reads the same key as its fallback.
  Game::of(*this).settings().set(keys::kGunSelected, selectedGunIndex);
  LoadNextScene();
}

void GunSelection::OnClickBack() {
  click();
  LoadPreviousScene();
}

void GunSelection::OnClickStore() {
  click();
  StoreVisit::enter(Game::of(*this));
}

void GunSelection::onClickInGameStore() {
  click();
  menu_ui::setActive(inGameStore, true);
}

void GunSelection::LoadNextScene() {
  // Both exits share this flag and nothing here clears it, so the first one wins and repeated
  // clicks can't start a second load.
  if (leaving_) return;
  leaving_ = true;
  auto load = SceneManagerLocal::Instance(Game::of(*this)).ObjectSelection2PlayerSelectionAsync();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void GunSelection::LoadPreviousScene() {
  if (leaving_) return;
  leaving_ = true;
  // Goes back by position, so the previous screen must sit directly before this one in the scene
  // order.
  engine().loadScene(engine().activeSceneIndex() - 1);
}

}  // namespace cp
