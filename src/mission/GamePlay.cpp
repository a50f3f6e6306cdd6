/*
 * Runs one mission from set-up to outcome. start() picks and places the character, loads the
 * level's goals and leaves time stopped behind the objective panel until its OK button is pressed.
 * From then on update() counts the clock down, refreshes the HUD and turns the flags raised in the
 * shared mission constants into one outcome, which a delayed call carries to the game-over scene.
 * isEnd gates that loop, separately from the engine's time scale, which the panels set to 0 to
 * stop the world. The other methods are mostly handlers for the HUD's buttons and switches for the
 * kill-shot view.
 */
#include "mission/GamePlay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "flow/LiveLoadScene.h"
#include "flow/Platform.h"
#include "flow/SceneManagerLocal.h"
#include "mission/LevelCatalogue.h"
#include "mission/LevelNavigation.h"
#include "mission/PlayerAutoMovement.h"
#include "mission/TargetObjective.h"
#include "monetisation/AdManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Health.h"
#include "platform/kit/HealthBar.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Animator.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

const glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};

// One slot per Game, through which components such as CharacterHealth find the controller. awake()
// fills it, so a lookup made earlier gets null and has to be tried again.
struct CurrentGamePlay {
  Ref<GamePlay> gamePlay;
};

// Writes a number into a text without a fresh string: the HUD is rewritten every frame.
void showInt(Text* text, const char* format, int value) {
  if (!text) return;
  char buffer[24];
  // The longest result, "x-2147483648", takes 13 bytes with its terminator, so the text is not cut
  // short and n stays within the buffer.
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  if (n > 0) text->text.assign(buffer, static_cast<std::size_t>(n));
}

}  // namespace

GamePlay* GamePlay::current(Game& game) { return game.service<CurrentGamePlay>().gamePlay.get(); }

void GamePlay::awake() { game().service<CurrentGamePlay>().gamePlay = this; }

void GamePlay::onDestroy() {
  CurrentGamePlay& registry = game().service<CurrentGamePlay>();
  // Cleared only if it still points here: when the next mission's controller has already
  // registered, its entry must survive this one's destruction.
  if (registry.gamePlay.get() == this) registry.gamePlay = nullptr;
}

Game& GamePlay::game() const { return Game::of(*this); }

kit::PlayerController* GamePlay::controller() const { return thirdPersonController.get(); }
kit::CharacterMotor* GamePlay::motor() const { return characterMotor.get(); }
kit::Health* GamePlay::playerHealth() const { return characterHealth.get(); }
PlayerAutoMovement* GamePlay::autoMovement() const { return playerAutoMovement.get(); }

void GamePlay::setCrosshair(bool on) {
  if (kit::Crosshair* c = crosshair.get()) c->setEnabled(on);
}

// ---------------------------------------------------------------- set-up

void GamePlay::start() {
  Game& g = game();
  // Kept for OnClickMainMenu(), which plays the music that is paused here.
  menuSound = engine().find("MenuSound");
  if (GameObject* music = menuSound.get()) {
    if (auto* source = music->getComponent<AudioSource>()) source->pause();
  }
  AdManager::HideBannerAd(g);
  engine().setTargetFrameRate(kTargetFrameRate);
  g.constants().resetForMissionStart();

  // The order matters: choosePlayer() sets player, placeLevel() positions and activates it, and
  // bindCharacter() hands its components to the camera and the HUD.
  choosePlayer();
  placeLevel();
  bindCharacter();

  if (Text* t = timeText.get()) t->color = kWhite;
  if (Slider* s = senstivitySlider.get()) {
    // Without notifying, so that showing the stored value does not count as the player moving the
    // slider.
    s->setValueWithoutNotify(g.settings().get(keys::kSenstivitySlider));
  }
  SetLevels();
  // nextButtonForTesting comes up only inside the desktop development editor, which no build of
  // this game runs in, so it stays as the scene left it.
}

// Every third level takes the last entry of playersManager, and the others take the stored
// selection. With four entries, level 6 gives index 3 whatever is stored; level 7 with 2 stored
// gives 2, and with 5 stored falls back to 0.
void GamePlay::choosePlayer() {
  Game& g = game();
  const int levelNo = g.constants().LevelNo;
  const int count = static_cast<int>(playersManager.size());
  int index = 0;
  if (levelNo % 3 == 0) {
    index = count - 1;
  } else {
    index = g.settings().get(keys::kSelectedPlayed);
    if (index < 0 || index >= count) {
      log("SelectedPlayed " + std::to_string(index) + " is not a playable character; using 0");
      index = 0;
    }
  }
  // An empty playersManager gives -1 on a third level. Index 0 is then past the end as well, so
  // player becomes null below.
  if (index < 0) index = 0;
  portraitIndex_ = index;
  player = index < count ? playersManager[static_cast<std::size_t>(index)].get() : nullptr;
  if (GameObject* images = PlayerImages.get(); images && index < images->transform().childCount()) {
    images->transform().child(index).gameObject().setActive(true);
  }
}

// Level numbers count from 1 and the children of both managers from 0. With 30 levels, LevelNo 31
// gives index 30, which is out of range, so index 29 is used and logged as level 30; LevelNo 0
// gives index 0.
void GamePlay::placeLevel() {
  const int levelNo = game().constants().LevelNo;
  const int levels = levelManager ? levelManager->transform().childCount() : 0;
  int index = levelNo - 1;
  if (index < 0 || index >= levels) {
    // No level has data for this number: play the nearest one rather than read past the sets.
    const int nearest = index < 0 ? 0 : levels - 1;
    log("LevelNo " + std::to_string(levelNo) + " has no level; setting up level " +
        std::to_string(nearest + 1));
    // With no levels at all nearest can be -1. Index 0 then fails the index < levels tests below,
    // so no level is touched.
    index = nearest < 0 ? 0 : nearest;
  }
  levelIndex_ = index;
  GameObject* p = player.get();
  if (p && positionManager && index < positionManager->transform().childCount()) {
    const Transform& start = positionManager->transform().child(index);
    p->transform().setPosition(start.position());
    p->transform().setRotation(start.rotation());
  }
  if (index < levels) {
    GameObject& level = levelManager->transform().child(index).gameObject();
    // The character walks the mesh of the level it was put in.
    if (auto* navigation = level.getComponent<LevelNavigation>(); navigation && p) {
      if (auto* m = p->getComponent<kit::CharacterMotor>()) m->navMesh = navigation->navMesh;
      if (auto* walk = p->getComponent<PlayerAutoMovement>()) walk->navMesh = navigation->navMesh;
    }
  }
  // Switched on only after its position and mesh are set, so components that start with it already
  // find both.
  if (p) p->setActive(true);
  if (index < levels) levelManager->transform().child(index).gameObject().setActive(true);
}

void GamePlay::bindCharacter() {
  GameObject* p = player.get();
  // Without a player the cached references stay empty, which is why the handlers below test them
  // before use.
  if (!p) return;
  characterMotor = p->getComponent<kit::CharacterMotor>();
  thirdPersonController = p->getComponent<kit::PlayerController>();
  playerAutoMovement = p->getComponent<PlayerAutoMovement>();
  _inventory = p->getComponent<kit::Inventory>();
  characterHealth = p->getComponent<kit::Health>();
  if (kit::FollowCamera* camera = thirdPersonCamera.get()) {
    camera->target = characterMotor;
    // Read every frame, so a move of the slider acts from the next frame on.
    Game* g = &game();
    // Captures the Game rather than this controller, so the camera can keep calling it without
    // depending on this object's lifetime.
    camera->sensitivityProvider = [g] { return g->settings().get(keys::kSenstivitySlider); };
  }
  if (kit::AmmoDisplay* ammo = gunAmmo.get()) ammo->motor = characterMotor;
  if (kit::HealthBar* bar = healthBar.get()) bar->target = player;
  if (kit::EnemyHealthDisplay* display = enemyHealth.get()) display->motor = characterMotor;

  kit::PlayerController* controllerPtr = thirdPersonController.get();
  kit::Inventory* inventory = _inventory.get();
  if (!controllerPtr || !inventory) return;
  // The setting counts guns from 1 and the inventory from 0: a stored 3 equips slot 2, while a
  // stored 0 gives -1 and falls back to slot 0.
  int weapon = game().settings().get(keys::kGunSelected) - 1;
  if (weapon < 0 || weapon >= inventory->count()) {
    log("GunSelected " + std::to_string(weapon + 1) + " is not in the inventory; using gun 1");
    weapon = 0;
  }
  controllerPtr->equipWeapon(weapon);
}

void GamePlay::SetLevels() {
  Game& g = game();
  GameConstantLocal& state = g.constants();
  const LevelTable& table = LevelCatalogue::of(g).table();
  // A level number without a row leaves timeCount and the texts as they were, and the briefing is
  // still shown with them.
  if (const LevelTable::Row* row = table.row(state.LevelNo)) {
    const LevelTable::Kind& kind = table.kindOf(*row);
    timeCount = static_cast<float>(row->timeBudget);
    missionText = kind.missionText;
    // The cases raise their own requirements and clear no others, so start() has to reset the
    // constants before this runs.
    switch (kind.objective) {
      case LevelTable::Objective::headShotsAndHealth:
        state.HeadShotsRequired = row->headShotsRequired;
        state.HealthMoreThen50Required = true;
        break;
      case LevelTable::Objective::headShotsAndAllyHealth:
        state.HeadShotsRequired = row->headShotsRequired;
        state.AllyHealthMoreThen50Required = true;
        break;
      case LevelTable::Objective::prisonLockAndTime:
        state.BreakPrisonLockRequired = true;
        state.CompleterInGivenTimeRequired = timeCount - LevelTable::kTimeObjectiveMargin;
        break;
    }
    // Built after the switch because the text quotes the head-shot and time requirements that the
    // switch has just stored.
    secondaryMissionText = LevelTable::secondaryText(kind.objective, state.HeadShotsRequired,
                                                     state.CompleterInGivenTimeRequired);
  }
  if (Text* t = missionStatement.get()) t->text = missionText;
  if (Text* t = secondaryMissionStatement.get()) t->text = secondaryMissionText;
  // Here isEnd means "not begun yet": it holds update() back until OnClickObjectivePanelOk()
  // clears it and restarts time.
  isEnd = true;
  engine().setTimeScale(0.f);
  UpdateKillsCount();
  // The briefing is read over the HUD: it shows the clock, the kit and the cash the mission
  // starts with, not the scene's placeholders.
  showTime();
  showCounters();
  if (GameObject* panel = ObjectivePanel.get()) panel->setActive(true);
}

// ---------------------------------------------------------------- the loop

void GamePlay::update() {
  // True in three situations: the briefing is still up, the revival offer is open, or the outcome
  // is already decided.
  if (isEnd) return;
  GameConstantLocal& state = game().constants();
  if (kit::PlayerController* c = thirdPersonController.get()) {
    // scopeInput follows what the controller is really doing, not the zoom button, and is written
    // only when the two differ.
    const bool zooming = c->isZooming();
    if (zooming && !c->scopeInput) {
      c->scopeInput = true;
    } else if (!zooming && c->scopeInput) {
      c->scopeInput = false;
    }
  }
  // Runs before the checks below, so a clock that runs out in this frame already counts as a
  // time-up in them.
  runTimer();
  showCounters();
  // The first death of a mission is offered a revival before it counts, but only when it is
  // the one thing ending the mission: a time-up, a dead ally or a cleared level in the same
  // check decides the outcome in the usual order, with nothing to revive for.
  const bool onlyThePlayerDied = state._playerKilled && !state._timeUP && !state._allyKilled &&
                                 !state._levelCleared && !state._civilianKilled;
  if (onlyThePlayerDied && !revivalOffered_ && rewardScreen) {
    // The flag stays set, so a second death goes straight to GameChecker(), as does the first when
    // there is no rewardScreen. The return below keeps this frame's check from ending the mission
    // behind the offer.
    revivalOffered_ = true;
    revivePanel();
    return;
  }
  GameChecker();
}

void GamePlay::runTimer() {
  timeCount -= deltaTime();
  // The negated test is also true for a NaN clock. Returning here keeps a negative time from
  // reaching showTime().
  if (!(timeCount > 0.f)) {
    game().constants()._timeUP = true;
    return;
  }
  if (timeCount <= kTimerWarningSeconds) {
    if (Text* t = timeText.get()) {
      GameObject& holder = t->gameObject();
      if (auto* animator = holder.getComponent<Animator>()) animator->setEnabled(true);
      t->color = kRed;
      // This block runs every frame while time is short. Without the isPlaying() test the sound
      // would be started afresh each frame; with it, the sound repeats only once it has finished.
      if (auto* warning = holder.getComponent<AudioSource>(); warning && !warning->isPlaying()) {
        warning->play();
      }
    }
    if (!extraTimeOffered_) {
      // Stays set after AdRewardedVideoTime(), so when the refilled clock runs low again the
      // warning comes back but the offer does not.
      extraTimeOffered_ = true;
      if (GameObject* button = watchVideoForTimeButton.get()) button->setActive(true);
    }
  }
  showTime();
}

// Both parts are rounded down: 125.9 seconds gives 2 minutes and 5 seconds, shown as "02:05", and
// the last fraction of a second reads "00:00".
void GamePlay::showTime() {
  if (Text* t = timeText.get()) {
    const int minutes = static_cast<int>(std::floor(timeCount / 60.f));
    const int seconds = static_cast<int>(std::floor(std::fmod(timeCount, 60.f)));
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    if (n > 0) t->text.assign(buffer, static_cast<std::size_t>(n));
  }
}

// Reads the stored counts each time, so code that changes a count does not have to tell the HUD.
void GamePlay::showCounters() {
  SettingsStore& settings = game().settings();
  showInt(grenadeText.get(), "%d", settings.get(keys::kGrenade));
  showInt(medicText.get(), "%d", settings.get(keys::kMedicsBox));
  showInt(currentCash.get(), "x%d", settings.get(keys::kCurrentCash));
}

// Not part of the per-frame refresh: CharacterHealth calls it after raising killsCount, and
// SetLevels() once for the starting value.
void GamePlay::UpdateKillsCount() {
  showInt(enemyCount.get(), "%d", game().constants().killsCount);
}

void GamePlay::PlayKillCue() {
  // A one-shot, so the cues of kills in quick succession overlap rather than cut each other.
  if (AudioSource* cue = killCue.get(); cue && cue->clip) cue->playOneShot(*cue->clip);
}

// The first flag in this order wins when several are up in one frame. If the ally dies as the
// level is cleared, the mission is lost; if a civilian does, it is won.
void GamePlay::GameChecker() {
  using GameState = GameConstantLocal::GameState;
  GameConstantLocal& state = game().constants();
  if (state._timeUP) {
    state.gameState = GameState::TimesUp;
    invoke(&GamePlay::failed, kEndStepDelay);
  } else if (state._playerKilled) {
    state.gameState = GameState::LevelFailed;
    invoke(&GamePlay::failed, kEndStepDelay);
  } else if (state._allyKilled) {
    state.gameState = GameState::AllyKilled;
    invoke(&GamePlay::failed, kEndStepDelay);
  } else if (state._levelCleared) {
    state.gameState = GameState::LevelCleared;
    invoke(&GamePlay::successful, kEndStepDelay);
  } else if (state._civilianKilled) {
    state.gameState = GameState::CivilianKilled;
    invoke(&GamePlay::failed, kEndStepDelay);
  }
  // Stops update(), so the delayed call above is queued only once. The time scale is untouched, so
  // the world plays on during the delay.
  if (state.gameState != GameState::none) isEnd = true;
}

void GamePlay::successful() {
  Game& g = game();
  GameConstantLocal& state = g.constants();
  // timeCount has stood still since isEnd was set, so this is the time left when the level was
  // cleared, not after the delay.
  state.timeAtEnd = static_cast<int>(std::floor(timeCount));
  const int unlocked = g.settings().get(keys::kUnlockLevel);
  // Only finishing the next level in line unlocks another: with 4 unlocked, clearing level 5
  // stores 5, while replaying level 2 changes nothing.
  if (unlocked == state.LevelNo - 1) g.settings().set(keys::kUnlockLevel, unlocked + 1);
  SceneManagerLocal::Instance(g).GamePlay2GameOver();
}

void GamePlay::failed() { SceneManagerLocal::Instance(game()).GamePlay2GameOver(); }

void GamePlay::SwitchNextPosition() {
  PlayerAutoMovement* movement = playerAutoMovement.get();
  if (!movement) return;
  // The objective moves on before the walk is requested, so the player is not sent off for the old
  // target.
  if (TargetObjective* objective = movement->_targetObjective.get()) objective->UpDateTarget();
  movement->SetTargetPosition();
}

// ---------------------------------------------------------------- revival and extra time

void GamePlay::revivePanel() {
  if (GameObject* panel = rewardScreen.get()) panel->setActive(true);
  // GiveReward() clears this again; reviveNo() leaves it set because it settles the outcome
  // itself.
  isEnd = true;
  setCrosshair(false);
  engine().setTimeScale(0.f);
}

void GamePlay::GiveReward() {
  if (GameObject* panel = rewardScreen.get()) panel->setActive(false);
  setCrosshair(true);
  isEnd = false;
  // Health is filled before the motor comes back to life, so the character is not alive again with
  // none.
  if (kit::Health* h = characterHealth.get()) h->restoreFull();
  if (kit::CharacterMotor* m = characterMotor.get()) m->revive();
  // The death that brought up the offer is forgiven, so the loop's next check does not end the
  // mission for it anyway.
  game().constants()._playerKilled = false;
  // A death during a run between covers stopped the run where it fell.
  if (PlayerAutoMovement* walk = playerAutoMovement.get()) walk->resumeWalk();
  // If FullScreenAdPause is active and an ad still covers the screen, it takes this 1 as the pace
  // to resume at and puts the scale back to 0 at the end of the frame.
  engine().setTimeScale(1.f);
}

void GamePlay::reviveNo() {
  clickSound();
  if (GameObject* panel = rewardScreen.get()) panel->setActive(false);
  // isEnd has been true since revivePanel(), so GameChecker() will not run. The state and the
  // delayed failed() call it would have made are therefore set here.
  game().constants().gameState = GameConstantLocal::GameState::LevelFailed;
  if (kit::Health* h = characterHealth.get()) h->setHealth(0.f);
  if (kit::CharacterMotor* m = characterMotor.get(); m && m->isAlive()) m->die();
  engine().setTimeScale(1.f);
  invoke(&GamePlay::failed, kEndStepDelay);
}

void GamePlay::AdRewardedVideoTime() {
  // Replaces the remaining time instead of adding to it. The rest undoes the warning look, because
  // runTimer() only ever switches it on.
  timeCount = kExtraTimeSeconds;
  if (Text* t = timeText.get()) {
    if (auto* animator = t->gameObject().getComponent<Animator>()) animator->setEnabled(false);
    t->color = kWhite;
    if (auto* warning = t->gameObject().getComponent<AudioSource>()) warning->stop();
  }
  if (GameObject* button = watchVideoForTimeButton.get()) button->setActive(false);
}

// ---------------------------------------------------------------- HUD controls

void GamePlay::OnFireDown() {
  kit::PlayerController* c = thirdPersonController.get();
  if (!c) return;
  c->fireInput = true;
  kit::CharacterMotor* m = characterMotor.get();
  if (m && m->holdsGrenade()) {
    c->requestThrowGrenade();
    // A grenade is paid for when thrown, not when taken in hand, so putting it away with
    // OnClickCancelGrenade() costs nothing. The test below keeps the stored count from going
    // negative.
    SettingsStore& settings = game().settings();
    const int grenades = settings.get(keys::kGrenade);
    if (grenades >= 1) settings.set(keys::kGrenade, grenades - 1);
  }
}

void GamePlay::OnFireUp() {
  if (kit::PlayerController* c = thirdPersonController.get()) c->fireInput = false;
}

void GamePlay::OnClickZoom() {
  // Each press flips the request; update() copies the resulting zoom into scopeInput.
  if (kit::PlayerController* c = thirdPersonController.get()) c->zoomInput = !c->zoomInput;
}

void GamePlay::OnClickReload() {
  if (kit::PlayerController* c = thirdPersonController.get()) c->requestReload();
}

void GamePlay::clickSound() {
  if (AudioSource* click = buttonClick.get()) click->play();
}

// For a player who has run out of grenades or medic kits. Unlike onClickInGameStore(), it also
// stops time and hides the crosshair.
void GamePlay::openStorePaused() {
  if (GameObject* store = inGameStore.get()) store->setActive(true);
  setCrosshair(false);
  engine().setTimeScale(0.f);
}

void GamePlay::OnClickGrenade() {
  // A second press puts the grenade in hand away again.
  if (grenadeReady()) {
    OnClickCancelGrenade();
    return;
  }
  if (game().settings().get(keys::kGrenade) >= 1) {
    if (kit::PlayerController* c = thirdPersonController.get()) c->requestTakeGrenade();
  } else {
    openStorePaused();
  }
}

void GamePlay::OnClickCancelGrenade() {
  if (kit::CharacterMotor* m = characterMotor.get()) m->setHoldsGrenade(false);
}

bool GamePlay::grenadeReady() const {
  const kit::CharacterMotor* m = characterMotor.get();
  return m && m->holdsGrenade();
}

// With no kits left the store opens whatever the health. Otherwise a kit is spent only if the bar
// is below full: 2 kits at Value 0.6 become 1 kit and full health, while at 1 nothing is used.
void GamePlay::OnClickMedic() {
  SettingsStore& settings = game().settings();
  const int kits = settings.get(keys::kMedicsBox);
  if (kits <= 0) {
    openStorePaused();
    return;
  }
  kit::HealthBar* bar = healthBar.get();
  if (bar && bar->Value < 1.f) {
    settings.set(keys::kMedicsBox, kits - 1);
    if (kit::Health* h = characterHealth.get()) h->restoreFull();
  }
}

// Writing the setting is enough, since the camera reads it through the sensitivityProvider set in
// bindCharacter().
void GamePlay::onSensetivitySliderChange() {
  if (Slider* s = senstivitySlider.get())
    game().settings().set(keys::kSenstivitySlider, s->value());
}

void GamePlay::OnClickObjectivePanelOk() {
  clickSound();
  isEnd = false;
  engine().setTimeScale(1.f);
  // The mission's first move: the player sets off for a target as soon as the briefing is
  // dismissed.
  SwitchNextPosition();
  if (GameObject* panel = ObjectivePanel.get()) panel->setActive(false);
}

void GamePlay::OnClickPause() {
  clickSound();
  // isEnd is left alone, so update() is not held back; the countdown stands still because
  // deltaTime() is 0 at this scale.
  engine().setTimeScale(0.f);
  setCrosshair(false);
  if (GameObject* panel = PausePanel.get()) panel->setActive(true);
}

void GamePlay::OnClickResume() {
  clickSound();
  engine().setTimeScale(1.f);
  setCrosshair(true);
  if (GameObject* panel = PausePanel.get()) panel->setActive(false);
}

void GamePlay::OnClickRestart() {
  clickSound();
  // The scale belongs to the engine, not the scene, and a pause leaves it at 0, so it is put back
  // before the mission is loaded again.
  engine().setTimeScale(1.f);
  auto load = SceneManagerLocal::Instance(game()).GamePlay2GamePlayAsync();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void GamePlay::OnClickMainMenu() {
  clickSound();
  engine().setTimeScale(1.f);
  if (GameObject* music = menuSound.get()) {
    if (auto* source = music->getComponent<AudioSource>()) source->play();
  }
  SceneManagerLocal::Instance(game()).GamePlay2MainMenu();
}

void GamePlay::onClickInGameStore() {
  clickSound();
  if (GameObject* store = inGameStore.get()) store->setActive(true);
}

void GamePlay::OnClickInGameInAppStore() {
  clickSound();
  if (GameObject* store = inGameinAppStore.get()) store->setActive(true);
}

void GamePlay::OnClickInGameInAppStoreClose() {
  clickSound();
  if (GameObject* store = inGameinAppStore.get()) store->setActive(false);
}

// ---------------------------------------------------------------- head shots and the kill shot

void GamePlay::PlayHeadshotAnimation() {
  GameObject* templ = headshotAnim.get();
  GameObject* canvas = canvasObject.get();
  if (!templ || !canvas) return;
  // Each head shot gets its own copy, so two in quick succession both play out and each is removed
  // by its own routine.
  GameObject& banner = engine().instantiate(*templ, &canvas->transform());
  banner.setActive(true);
  startRoutine(DisableHeadshotObject(Ref<GameObject>(banner)));
}

// Takes the reference by value because the routine outlives the call. The banner may be gone by
// the time the waits end, hence the check before destroying it; the vibration comes halfway
// through its life.
Routine GamePlay::DisableHeadshotObject(Ref<GameObject> banner) {
  co_await waitSeconds(kHeadshotBannerHalfLife);
  game().service<Platform>().device().vibrate();
  co_await waitSeconds(kHeadshotBannerHalfLife);
  if (GameObject* b = banner.get()) engine().destroy(*b);
}

void GamePlay::EnableSlowMotionBullet() {
  watchingKillShot_ = true;
  // Releases the trigger here, so that firing does not hang on OnFireUp() arriving while the
  // controls are hidden.
  if (kit::PlayerController* c = thirdPersonController.get()) c->fireInput = false;
  setCrosshair(false);
  for (const Ref<GameObject>& o : enableDisableObjects) {
    if (GameObject* obj = o.get()) obj->setActive(false);
  }
  // These lose only their picture: the objects stay active, so their other components keep
  // running.
  for (const Ref<Image>& i : enableDisableImages) {
    if (Image* image = i.get()) image->setEnabled(false);
  }
}

// Switches on everything in both lists, whatever its state was before the kill shot, so the lists
// should hold only what is normally visible during play.
void GamePlay::DisableSlowMotionBullet() {
  watchingKillShot_ = false;
  setCrosshair(true);
  for (const Ref<GameObject>& o : enableDisableObjects) {
    if (GameObject* obj = o.get()) obj->setActive(true);
  }
  for (const Ref<Image>& i : enableDisableImages) {
    if (Image* image = i.get()) image->setEnabled(true);
  }
}

}  // namespace cp
