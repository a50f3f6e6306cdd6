#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cp {

namespace kit {
class AmmoDisplay;
class CharacterMotor;
class Crosshair;
class EnemyHealthDisplay;
class FollowCamera;
class Health;
class HealthBar;
class Inventory;
class PlayerController;
}  // namespace kit

class Game;
class LevelCatalogue;
class PlayerAutoMovement;

// The mission controller: turns the scene of all 30 levels into one mission when it starts,
// runs the timer, the HUD counters and the end check every frame, and answers every control of
// the mission HUD. One per mission scene.
//
// Transforms of the scene data are held as their objects (a Transform is part of its object).
class GamePlay : public Behaviour {
 public:
  Ref<GameObject> player;
  std::vector<Ref<GameObject>> playersManager;
  Ref<GameObject> positionManager;
  Ref<GameObject> levelManager;
  Ref<GameObject> coverManager;
  Ref<kit::FollowCamera> thirdPersonCamera;
  Ref<GameObject> headshotAnim;
  Ref<GameObject> canvasObject;
  Ref<GameObject> ObjectivePanel;
  Ref<GameObject> PausePanel;
  Ref<GameObject> PlayerImages;
  Ref<GameObject> inGameStore;
  Ref<GameObject> inGameinAppStore;
  Ref<GameObject> watchVideoForTimeButton;
  Ref<GameObject> nextButtonForTesting;
  Ref<Text> missionStatement;
  Ref<Text> secondaryMissionStatement;
  Ref<Text> enemyCount;
  Ref<Text> timeText;
  Ref<Text> grenadeText;
  Ref<Text> medicText;
  Ref<Text> currentCash;
  Ref<Slider> senstivitySlider;
  std::vector<Ref<GameObject>> enableDisableObjects;
  std::vector<Ref<Image>> enableDisableImages;
  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;
  Ref<GameObject> rewardScreen;
  Ref<kit::AmmoDisplay> gunAmmo;
  Ref<kit::HealthBar> healthBar;
  Ref<kit::EnemyHealthDisplay> enemyHealth;
  Ref<kit::Crosshair> crosshair;
  // The panels' buttons click (the fight's own controls are heard through what they do); an
  // enemy going down is confirmed by its cue. Flat sources, optional.
  Ref<AudioSource> buttonClick;
  Ref<AudioSource> killCue;

  // Seconds a banner copy lives: shown, a buzz, then gone.
  static constexpr float kHeadshotBannerHalfLife = 0.75f;
  static constexpr float kEndStepDelay = 2.f;
  static constexpr float kTimerWarningSeconds = 30.f;
  static constexpr float kExtraTimeSeconds = 120.f;
  static constexpr int kTargetFrameRate = 300;

  // The scene's controller, registered when it wakes; none outside a mission scene.
  static GamePlay* current(Game& game);

  void awake() override;
  void onDestroy() override;
  // Mission set-up (scene start).
  void start() override;
  // The mission loop step.
  void update() override;

  void SetLevels();
  void UpdateKillsCount();
  // The kill cue, for an enemy that has just died.
  void PlayKillCue();
  void GameChecker();
  void successful();
  void failed();
  void SwitchNextPosition();

  // Revival offer and extra time.
  void revivePanel();
  void GiveReward();
  void reviveNo();
  void AdRewardedVideoTime();

  // HUD controls.
  void OnFireDown();
  void OnFireUp();
  void OnClickZoom();
  void OnClickReload();
  void OnClickGrenade();
  // Puts a grenade in hand away unthrown (Esc, or the prompt's cancel button).
  void OnClickCancelGrenade();
  // A grenade is in hand: the next fire press throws it.
  bool grenadeReady() const;
  void OnClickMedic();
  void onSensetivitySliderChange();
  void OnClickObjectivePanelOk();
  void OnClickPause();
  void OnClickResume();
  void OnClickRestart();
  void OnClickMainMenu();
  void onClickInGameStore();
  void OnClickInGameInAppStore();
  void OnClickInGameInAppStoreClose();

  void PlayHeadshotAnimation();
  void EnableSlowMotionBullet();
  void DisableSlowMotionBullet();
  // The kill shot is being watched: the HUD is hidden and nothing the player does reaches the
  // fight until it is over.
  bool watchingKillShot() const { return watchingKillShot_; }

  // Read-only views of the private state, for the script driver and the tests.
  bool ended() const { return isEnd; }
  float timeLeft() const { return timeCount; }
  // Sets the seconds left, for the script driver and tests that start near a boundary.
  void setTimeLeft(float seconds) { timeCount = seconds; }
  const std::string& mission() const { return missionText; }
  const std::string& secondaryMission() const { return secondaryMissionText; }
  // The portrait shown and the level whose objects were switched on (after a range mend).
  int portraitIndex() const { return portraitIndex_; }
  int levelIndex() const { return levelIndex_; }
  kit::PlayerController* controller() const;
  kit::CharacterMotor* motor() const;
  kit::Health* playerHealth() const;
  PlayerAutoMovement* autoMovement() const;

 private:
  Game& game() const;
  Routine DisableHeadshotObject(Ref<GameObject> banner);
  void openStorePaused();
  void clickSound();
  void setCrosshair(bool on);
  void choosePlayer();
  void placeLevel();
  void bindCharacter();
  void runTimer();
  void showTime();
  void showCounters();

  bool isEnd = true;
  bool watchingKillShot_ = false;
  std::string missionText;
  std::string secondaryMissionText;
  float timeCount = 0.f;
  Ref<kit::PlayerController> thirdPersonController;
  Ref<PlayerAutoMovement> playerAutoMovement;
  Ref<kit::CharacterMotor> characterMotor;
  Ref<kit::Inventory> _inventory;
  Ref<kit::Health> characterHealth;
  Ref<GameObject> menuSound;

  int portraitIndex_ = 0;
  int levelIndex_ = 0;
  bool revivalOffered_ = false;
  bool extraTimeOffered_ = false;
};

}  // namespace cp
