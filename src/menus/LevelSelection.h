#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LoadOperation.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cp {

// Level selection: one button per level, open ones with their best stars, the newest open level
// pre-selected with its mission statement.
//
// A level button's child 0 is its unlocked face (its child 0 the highlight, its child 1 the
// star holder whose children 3 to 5 are the stars); child 1 is the lock overlay.
class LevelSelection : public Behaviour {
 public:
  static constexpr int kFaceChild = 0;
  static constexpr int kLockChild = 1;
  static constexpr int kHighlightChild = 0;
  static constexpr int kStarHolderChild = 1;
  static constexpr int kFirstStarChild = 3;
  static constexpr int kStarImages = 3;
  static constexpr float kScrollAnimationSeconds = 1.1f;

  Ref<AudioSource> buttonClick;
  Ref<GameObject> lockPopup;
  Ref<GameObject> levelSelection;
  Ref<GameObject> inGameStore;
  Ref<Animator> scrollAnimator;
  Ref<Text> missionStatement;
  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;

  void start() override;

  void OnClickLevelBtn(int levelNo);
  void OnClickLock();
  void OnClickOk();
  void OnClickNext();
  void OnClickBack();
  void OnClickStore();
  void onClickInGameStore();

  void SetLevels();
  void LoadNextScene();
  void LoadPreviousScene();
  Routine OnDisableAnimator();

  // The statement of a level, or null for none (the cycle of six covers 1 to 30).
  static const char* statementFor(int levelNo);

  int highestUnlockedIndex() const { return level; }
  const std::string& currentMissionText() const { return missionText; }

 private:
  void click();
  void setHighlight(int levelNo, bool active);

  int level = 0;
  std::string missionText;
  bool leaving_ = false;
};

}  // namespace cp
