#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cp {

struct GameConstantLocal;

// The results screen: the failure line, or the level-clear panel with the cash tally; the
// stars earned, of which the best per level is kept; the rating prompt every few clears; and
// the ways onward.
class GameOver : public Behaviour {
 public:
  static constexpr int kRateUsNever = 4;
  static constexpr int kRateUsAskNext = 1;
  static constexpr int kRateUsAfterLater = 3;
  static constexpr int kKillReward = 3;
  static constexpr int kHeadshotReward = 5;
  // `stars` children before this index are frames; from it on, one earned-star image per star.
  static constexpr int kFirstEarnedStarChild = 3;
  static constexpr float kStarInterval = 0.8f;
  static constexpr float kRateYesDelay = 1.5f;
  static constexpr float kRateButtonDelay = 0.75f;

  Ref<AudioSource> buttonClick;
  // The short tune that tells the outcome as the screen opens; optional.
  Ref<AudioSource> stinger;
  Ref<GameObject> gameOver;
  Ref<GameObject> levelClear;
  Ref<GameObject> allLevelClear;
  Ref<GameObject> missionRewardScreen;
  Ref<GameObject> rateUsScreen;
  Ref<GameObject> stars;
  Ref<Text> levelFailedText;
  Ref<Text> winText;
  Ref<Text> killsCountXText;
  Ref<Text> killsCountText;
  Ref<Text> headshotXText;
  Ref<Text> headshotText;
  Ref<Text> totalText;
  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;

  void start() override;

  void onClickNext();
  void onClickReStart();
  void OnClickSelectGun();
  void onClickSelectLevel();
  void onClickMainMenu();
  void onClickMoreGames();
  void onClickRateUsYes();
  void onClickRateUsLater();
  void onClickRateUs();

  void LoadPreviousScene();
  void SetLevelStatus();
  void updateScores();
  void rateUsPopUp();
  Routine updateStars();

  // What clearing a level pays before kills and head shots. Level 1 pays 88; every other level
  // pays floor(level / 1.5 * 65) + 23 worked in single precision, so level 30 pays 1323.
  static int missionReward(int levelNo);

  int winIntValue() const { return winInt; }
  int totalIntValue() const { return totalInt; }
  int starsEarnedValue() const { return starsEarned; }
  // What a mission that ended as `k` says earns: one for the clear, one per objective met.
  static int starsFor(const GameConstantLocal& k);

 private:
  void click();
  void playStinger();
  void startStars();
  // The stars this mission earned: one for the clear and one for each required goal met.
  int countStars() const;
  void storeBestStars(int earned);
  void openRatingPage();
  // True the first time: a scene change is already under way after that, and a second press
  // must not add another level or start a second load.
  bool beginLeaving();

  int winInt = 0;
  int killsCountInt = 0;
  int headshotInt = 0;
  int totalInt = 0;
  int starsEarned = 0;
  Ref<GameObject> menuSound;
  bool leaving_ = false;
};

}  // namespace cp
