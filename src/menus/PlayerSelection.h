#pragma once

#include <vector>

#include "menus/BuyConfirmation.h"
#include "menus/CharacterDetails.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cp {

// Character selection: gun selection's design for characters (three property bars, a weapons
// object shown with the model, no recommended entry), opening on the character chosen last.
// A character button's child 0 is its highlight.
class PlayerSelection : public Behaviour, public BuyConfirmation {
 public:
  static constexpr int kHighlightChild = 0;

  std::vector<CharacterDetails> characterDetails;
  Ref<Image> hpBar;
  Ref<Image> ultimateBar;
  Ref<Image> speedBar;
  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;
  bool autoRotateCharacter = true;
  bool rotateCharacterByDrag = true;
  float rotateSpeed = 5.f;
  Ref<AudioSource> buttonClick;
  Ref<GameObject> selectButton;
  Ref<GameObject> charcaterButtons;
  Ref<GameObject> inGameStore;
  Ref<GameObject> buyButton;
  Ref<GameObject> lockImage;
  Ref<GameObject> priceDetail;
  Ref<Text> currentCash;
  Ref<Text> characterPrice;
  Ref<Text> characterName;
  // Hidden on the first and the last character, where there is nothing to step to.
  Ref<GameObject> nextButton;
  Ref<GameObject> previousButton;

  void start() override;
  void update() override;

  void OnClickCharacterButton(int gunInd);
  void OnClickNext();
  void OnClickPrevious();
  void OnClickBuy();
  void OnClickBuyYes();
  void OnClickBuyNo();
  void OnClickSelect();
  void OnClickBack();
  void OnClickStore();
  void onClickInGameStore();

  void SetGunsUnlockingOnStart();
  void SetUnlockUI(int gunInd);
  void SetProperties();
  void RotateVehicle();
  void LoadNextScene();
  void LoadPreviousScene();

  int selectedCharacter() const { return selectedcharacterIndex; }
  float rotationDirection() const { return rotateDir; }
  bool ownsCharacter(int row) const;

 private:
  void click();
  void select(int row);
  void showSelection(bool active);
  void updateStepButtons();
  bool validRow(int row) const;
  // Writes the cash balance when it differs from what the text shows.
  void showCash();

  bool raycastTarget = false;
  bool _autoRotate = true;
  float rotateDir = 1.f;
  int selectedcharacterIndex = 0;
  bool leaving_ = false;
  int shownCash_ = -1;
};

}  // namespace cp
