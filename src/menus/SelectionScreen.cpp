/*
 * Runs a screen that shows one entry at a time, sells it for cash and stores the chosen one before
 * moving to the next scene. Opening settles ownership and the recommendation first, then picks an
 * entry and draws it; after that each frame refreshes the cash, the bars and the spin. Button
 * handlers change the selected number through one shared step that swaps the displayed objects and
 * redraws the buttons. Ownership, cash and the choice live in the settings store, so the screen
 * rereads them instead of keeping its own record.
 */
#include "menus/SelectionScreen.h"

#include "flow/LiveLoadScene.h"
#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "menus/PointerProbe.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

// Closes a tenth of the remaining gap per call, so a bar slows as it nears its target: from 0
// towards 1 it reads 0.1, 0.19, then 0.271.
void glide(const Ref<Image>& bar, float target) {
  if (Image* b = bar.get()) {
    b->setFillAmount(b->fillAmount + (target - b->fillAmount) * SelectionScreen::kBarGlide);
  }
}

}  // namespace

void SelectionScreen::click() { menu_ui::play(buttonClick); }

// Numbers count from the rules' first number: with 7 entries from 1, 1 to 7 pass and 0 and 8 fail.
// entry() indexes without a check, so callers test this first.
bool SelectionScreen::valid(int number) const {
  return number >= rules.firstNumber &&
         number - rules.firstNumber < static_cast<int>(entries.size());
}

GameObject* SelectionScreen::button(int number) const {
  return menu_ui::child(entryButtons.get(), number - rules.firstNumber);
}

// Reads only the stored flag, not the entry's `unlocked`; free entries count as owned once
// SetGunsUnlockingOnStart has written their flag.
bool SelectionScreen::owns(int number) const {
  if (!valid(number)) return false;
  return Game::of(*this).settings().get(keys::kOwned.named(entry(number).name)) != 0;
}

void SelectionScreen::start() {
  SettingsStore& settings = Game::of(*this).settings();
  // A stored number below the first names nothing; guns write theirs as the first at once.
  if (rules.firstNumber > 0 && settings.get(rules.chosenKey.withDefault(rules.firstNumber)) == 0) {
    settings.set(rules.chosenKey, rules.firstNumber);
  }
  engine().setTimeScale(1.f);
  showCash();
  // Both steps come before the first drawing: free entries must already be stored as owned for
  // SetUnlockUI, and openingEntry reads the recommendation.
  SetGunsUnlockingOnStart();
  if (rules.recommendedFor) SetRecommededGun();
  if (entries.empty()) {
    say("the scene has no " + std::string(rules.noun) + "s");
    return;
  }
  selectedIndex = openingEntry();
  // Only the held objects are switched off here; the models are expected to start inactive in the
  // scene.
  for (const Entry& e : entries) menu_ui::setActive(e.held, false);
  showSelection(true);
  if (rules.recommendedFor && valid(recommendedIndex)) {
    menu_ui::setChildActive(button(recommendedIndex), kRecommendedChild, true);
  }
  // SetUnlockUI takes a row counted from 0, so entry 3 of a list that starts at 1 is passed as row
  // 2.
  SetUnlockUI(selectedIndex - rules.firstNumber);
  updateStepButtons();
  _autoRotate = autoRotate;
}

// The recommended entry whatever was chosen last, else the one chosen last.
int SelectionScreen::openingEntry() {
  Game& game = Game::of(*this);
  const int first = rules.firstNumber;
  const int stored = game.settings().get(rules.chosenKey.withDefault(first));
  const std::string noun(rules.noun);
  if (rules.recommendedFor) {
    if (valid(recommendedIndex)) return recommendedIndex;
    // A level beyond the table (or a catalogue shorter than it): open on the one chosen last.
    const int fallback = valid(stored) ? stored : first;
    say("no recommended " + noun + " " + std::to_string(recommendedIndex) + " for level " +
        std::to_string(game.constants().LevelNo) + "; showing " + noun + " " +
        std::to_string(fallback));
    return fallback;
  }
  if (valid(stored)) return stored;
  say("stored " + std::string(rules.chosenKey.name) + " " + std::to_string(stored) + " names no " +
      noun + "; showing " + noun + " " + std::to_string(first));
  return first;
}

void SelectionScreen::SetGunsUnlockingOnStart() {
  SettingsStore& settings = Game::of(*this).settings();
  for (const Entry& e : entries) {
    if (e.unlocked && settings.get(keys::kOwned.named(e.name)) == 0) {
      settings.set(keys::kOwned.named(e.name), 1);
      log("Gun Locked : " + e.name);
    }
  }
}

void SelectionScreen::SetRecommededGun() {
  const int levelNo = Game::of(*this).constants().LevelNo;
  // A result of 0 leaves recommendedIndex at its initial 0. That reads as "none" only when
  // numbering starts above 0, so rules with a recommendation need a first number of at least 1.
  if (const int n = rules.recommendedFor(levelNo); n != 0) recommendedIndex = n;
  if (Scrollbar* s = scrollHorizontal.get()) {
    // Entry 4 keeps the row at its left end; entry 5 moves it to the right end.
    s->setValue(recommendedIndex > kLastOnLeftEnd ? 1.f : 0.f);
  }
}

void SelectionScreen::SetUnlockUI(int row) {
  const int number = row + rules.firstNumber;
  if (!valid(number)) return;
  const Entry& e = entry(number);
  const bool owned = owns(number);
  menu_ui::setActive(buyButton, !owned);
  menu_ui::setActive(selectButton, owned);
  menu_ui::setActive(lockImage, !owned);
  menu_ui::setActive(priceDetail, !owned);
  if (!owned) menu_ui::setText(priceText, std::to_string(e.price));
  menu_ui::setText(nameText, e.name);
}

void SelectionScreen::showCash() {
  menu_ui::showBalance(currentCash, Game::of(*this).settings().get(keys::kCurrentCash), shownCash_);
}

void SelectionScreen::update() {
  // A pack bought in the medic-and-grenade panel spends the same cash.
  showCash();
  SetProperties();
  RotateVehicle();
}

void SelectionScreen::SetProperties() {
  if (!valid(selectedIndex)) return;
  const std::vector<float>& values = entry(selectedIndex).properties;
  // Stops at the shorter list, so an entry with fewer properties than bars leaves the extra bars
  // as they were.
  for (std::size_t i = 0; i < bars.size() && i < values.size(); ++i) glide(bars[i], values[i]);
}

void SelectionScreen::RotateVehicle() {
  if (!valid(selectedIndex)) return;
  GameObject* model = entry(selectedIndex).model.get();
  if (!model) return;
  if (autoRotate) {
    model->transform().rotate(glm::vec3(0.f, 1.f, 0.f), rotateSpeed * deltaTime() * rotateDir,
                              Space::Self);
  }
  if (!rotateByDrag) return;
  const PointerProbe::Hit hit = PointerProbe::probe(Game::of(*this), *model);
  raycastTarget = hit.onModel;
  // Pointing at the left half of the view gives a positive turn, the right half a negative one.
  // The model has already turned this frame, so a new direction shows in the next.
  if (raycastTarget) rotateDir = hit.viewport.x < 0.5f ? 1.f : -1.f;
  // Pointing steers the spin but never stops it.
  autoRotate = _autoRotate;
  raycastTarget = false;
}

void SelectionScreen::showSelection(bool active) {
  if (!valid(selectedIndex)) return;
  const Entry& e = entry(selectedIndex);
  menu_ui::setActive(e.model, active);
  menu_ui::setActive(e.held, active);
  menu_ui::setChildActive(button(selectedIndex), kHighlightChild, active);
}

void SelectionScreen::updateStepButtons() {
  menu_ui::setActive(previousButton, valid(selectedIndex - 1));
  menu_ui::setActive(nextButton, valid(selectedIndex + 1));
}

// Stepping past either end lands here with an invalid number and changes nothing. The old entry
// must be hidden before selectedIndex moves, since showSelection acts on whatever it names.
void SelectionScreen::select(int number) {
  if (!valid(number)) return;
  showSelection(false);
  selectedIndex = number;
  showSelection(true);
  SetUnlockUI(number - rules.firstNumber);
  updateStepButtons();
}

void SelectionScreen::OnClickEntryButton(int number) {
  click();
  if (!valid(number)) {
    say("there is no " + std::string(rules.noun) + " " + std::to_string(number));
    return;
  }
  select(number);
}

void SelectionScreen::OnClickNext() {
  click();
  select(selectedIndex + 1);
}

void SelectionScreen::OnClickPrevious() {
  click();
  select(selectedIndex - 1);
}

void SelectionScreen::OnClickBuy() {
  click();
  if (!valid(selectedIndex) || owns(selectedIndex)) return;
  const Entry& e = entry(selectedIndex);
  offer(Game::of(*this).settings().get(keys::kCurrentCash), e.price, e.name, selectedIndex, e.name);
}

void SelectionScreen::OnClickBuyYes() {
  if (confirmationState() == State::Confirm) log("buy yes " + offeredName());
  click();
  completeBuy(Game::of(*this).settings(), keys::kCurrentCash);
  showCash();
  // Ownership is read again from the settings, so the buttons come out right whether or not the
  // purchase went through.
  SetUnlockUI(selectedIndex - rules.firstNumber);
}

void SelectionScreen::OnClickBuyNo() {
  click();
  closeConfirmation();
}

void SelectionScreen::OnClickSelect() {
  click();
  // owns() is also false for a number outside the list, so an empty screen stores nothing and
  // stays put.
  if (!owns(selectedIndex)) {
    say(std::string(rules.noun) + " " + std::to_string(selectedIndex) + " is locked; not selected");
    return;
  }
  Game::of(*this).settings().set(rules.chosenKey, selectedIndex);
  LoadNextScene();
}

void SelectionScreen::OnClickBack() {
  click();
  LoadPreviousScene();
}

void SelectionScreen::OnClickStore() {
  click();
  StoreVisit::enter(Game::of(*this));
}

void SelectionScreen::onClickInGameStore() {
  click();
  menu_ui::setActive(inGameStore, true);
}

void SelectionScreen::LoadNextScene() {
  // leaving_ is never cleared, so repeated presses start one load only, and next and back exclude
  // each other. Without a next scene it stays unset, which keeps back working.
  if (leaving_ || !rules.next) return;
  leaving_ = true;
  auto load = (SceneManagerLocal::Instance(Game::of(*this)).*rules.next)();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void SelectionScreen::LoadPreviousScene() {
  if (leaving_) return;
  leaving_ = true;
  if (!rules.previous) {
    // Relies on the build order of the scenes: from scene 3 this loads scene 2.
    engine().loadScene(engine().activeSceneIndex() - 1);
    return;
  }
  auto load = (SceneManagerLocal::Instance(Game::of(*this)).*rules.previous)();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

}  // namespace cp
