#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Slider.h"

namespace cp {

class Game;

// The main menu: the one-time starter pack, the volume and aim-sensitivity sliders restored
// from the save, the social network brought up, and the menu's ways onward.
class MainMenuLocal : public Behaviour {
 public:
  static constexpr float kStarterSensitivity = 0.5f;
  static constexpr int kStarterCash = 100;
  static constexpr float kLinkDelay = 1.5f;

  Ref<AudioSource> buttonClick;
  Ref<GameObject> settingPanel;
  Ref<GameObject> quitPanel;
  Ref<GameObject> inGameStore;
  Ref<Slider> volumeSlider;
  Ref<Slider> senstivitySlider;

  void start() override;

  void OnClickPlay();
  void LoadNextScene();
  void onClickSettings();
  void onClickBack();
  void onSoundSliderChange();
  void onSensetivitySliderChange();
  void onClickRateUsYes();
  void onClickMoreGames();
  void onClickExit();
  void onClickExitYes();
  void onClickExitNo();
  void onClickInGameStore();
  void OnClickStore();
  void updatePowerups();

 private:
  void click();
  void InitCallback();
  // Pauses the game while the social network's own screen covers it. It needs no menu: the
  // network keeps the callback after the menu that gave it is gone.
  static void onGameVisibility(Game& game, bool isGameShown);
  void openRatingPage();
  void openPublisherPage();

  bool leaving_ = false;
};

}  // namespace cp
