/*
 * Runs the main menu screen. start() resets the time scale, hands out the one-time starter items,
 * restores the sliders from the saved settings, then either logs an activation or begins
 * initialising the social network, whose answer comes back through InitCallback. From there the
 * button and slider handlers take over: they toggle panels, save slider values as they change, and
 * lead out to play, the store, a web page or quitting.
 */
#include "menus/MainMenuLocal.h"

#include "flow/Platform.h"
#include "flow/SceneManagerLocal.h"
#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "menus/SdkPump.h"
#include "platform/engine/Engine.h"
#include "state/Balance.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void MainMenuLocal::click() { menu_ui::play(buttonClick); }

void MainMenuLocal::start() {
  Game& game = Game::of(*this);
  SettingsStore& settings = game.settings();
  // The engine has no pointer lock for a menu to release: nothing to undo for that step.
  engine().setTimeScale(1.f);
  // Must come before the sliders are restored: on a first run it writes the starter sensitivity of
  // 0.5, which the sensitivity slider then reads back.
  updatePowerups();
  // Restored without notifying: restoring a value is not the player moving the slider.
  if (Slider* s = volumeSlider.get()) s->setValueWithoutNotify(settings.get(keys::kVolumeSlider));
  if (Slider* s = senstivitySlider.get()) {
    s->setValueWithoutNotify(settings.get(keys::kSenstivitySlider));
  }
  if (const Slider* s = volumeSlider.get()) engine().setAudioListenerVolume(s->value());

  sdk::SocialNetwork& social = SdkPump::social(game);
  // The network belongs to the Game, not to this menu, so it can already be up when the menu
  // starts; then only the activation is logged.
  if (social.isInitialized()) {
    social.logAppActivation();
    return;
  }
  // The callback holds a Ref instead of this, because the answer may come after the menu is gone;
  // get() then gives null and nothing is called.
  Ref<MainMenuLocal> self(*this);
  social.initialize(
      [self] {
        if (MainMenuLocal* menu = self.get()) menu->InitCallback();
      },
      [&game](bool isGameShown) { onGameVisibility(game, isGameShown); });
}

void MainMenuLocal::updatePowerups() {
  SettingsStore& settings = Game::of(*this).settings();
  // kPowerUps marks the pack as given, so the values below are written once per save and never
  // overwrite what the player has since earned or set.
  if (settings.get(keys::kPowerUps) != 0) return;
  settings.set(keys::kMedicsBox, 1);
  addToBalance(settings, keys::kCurrentCash, kStarterCash);
  settings.set(keys::kGrenade, 1);
  settings.set(keys::kSenstivitySlider, kStarterSensitivity);
  settings.set(keys::kPowerUps, 1);
}

void MainMenuLocal::InitCallback() {
  sdk::SocialNetwork& social = SdkPump::social(Game::of(*this));
  if (social.isInitialized()) {
    social.logAppActivation();
  } else {
    log("MainMenuLocal: the social network failed to initialise");
  }
}

void MainMenuLocal::onGameVisibility(Game& game, bool isGameShown) {
  game.engine().setTimeScale(isGameShown ? 1.f : 0.f);
}

void MainMenuLocal::OnClickPlay() {
  click();
  LoadNextScene();
}

void MainMenuLocal::LoadNextScene() {
  // A second press while the scene change is under way stops here, so the change is requested only
  // once per menu.
  if (leaving_) return;
  leaving_ = true;
  SceneManagerLocal::Instance(Game::of(*this)).MainMenu2LevelSelection();
}

void MainMenuLocal::onClickSettings() {
  click();
  menu_ui::setActive(settingPanel, true);
}

void MainMenuLocal::onClickBack() {
  click();
  menu_ui::setActive(settingPanel, false);
}

void MainMenuLocal::onSoundSliderChange() {
  const Slider* s = volumeSlider.get();
  if (!s) return;
  Game::of(*this).settings().set(keys::kVolumeSlider, s->value());
  engine().setAudioListenerVolume(s->value());
}

void MainMenuLocal::onSensetivitySliderChange() {
  if (const Slider* s = senstivitySlider.get()) {
    Game::of(*this).settings().set(keys::kSenstivitySlider, s->value());
  }
}

void MainMenuLocal::openRatingPage() {
  Platform& platform = Game::of(*this).service<Platform>();
  platform.openAddress(platform.settings().ownStorePage());
}

void MainMenuLocal::openPublisherPage() {
  Platform& platform = Game::of(*this).service<Platform>();
  platform.openAddress(platform.settings().publisherPageUrl);
}

void MainMenuLocal::onClickRateUsYes() {
  click();
  Game::of(*this).settings().set(keys::kRateUs, 4);
  // The answer is saved at once, but the page opens 1.5 seconds after the press.
  invoke(&MainMenuLocal::openRatingPage, kLinkDelay);
}

void MainMenuLocal::onClickMoreGames() {
  click();
  invoke(&MainMenuLocal::openPublisherPage, kLinkDelay);
}

void MainMenuLocal::onClickExit() {
  click();
  menu_ui::setActive(quitPanel, true);
}

void MainMenuLocal::onClickExitYes() {
  click();
  Game::of(*this).service<Platform>().device().requestQuit();
}

void MainMenuLocal::onClickExitNo() {
  click();
  menu_ui::setActive(quitPanel, false);
}

void MainMenuLocal::onClickInGameStore() {
  click();
  menu_ui::setActive(inGameStore, true);
}

void MainMenuLocal::OnClickStore() {
  click();
  StoreVisit::enter(Game::of(*this));
}

}  // namespace cp
