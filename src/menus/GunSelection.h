#pragma once

#include <vector>

#include "menus/BuyConfirmation.h"
#include "menus/GunDetails.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cp {

// Gun selection: one spinning gun at a time with its five property bars, the gun recommended for
// the level pre-selected and marked, buying with cash, and choosing the gun for the mission.
// A gun button's child 0 is its highlight, child 1 its recommended marker.
class GunSelection : public Behaviour, public BuyConfirmation {
 public:
  static constexpr int kHighlightChild = 0;
  static constexpr int kRecommendedChild = 1;
  // Guns after this number sit at the right end of the button row.
  static constexpr int kLastGunOnLeftEnd = 4;
  static constexpr float kBarGlide = 0.1f;

  std::vector<GunDetails> gunDetails;
  Ref<Image> damageBar;
  Ref<Image> fireRateBar;
  Ref<Image> accuracyBar;
  Ref<Image> stabilityBar;
  Ref<Image> clipSizeBar;
  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;
  bool autoRotateVehicles = true;
  bool rotateVehicleByDrag = true;
  float rotateSpeed = 5.f;
  Ref<AudioSource> buttonClick;
  Ref<GameObject> selectButton;
  Ref<GameObject> gunsButtons;
  Ref<GameObject> inGameStore;
  Ref<GameObject> buyButton;
  Ref<GameObject> lockImage;
  Ref<GameObject> priceDetail;
  Ref<Scrollbar> scrollHorizontal;
  Ref<Text> currentCash;
  Ref<Text> gunPrice;
  Ref<Text> gunName;
  // Hidden on the first and the last gun, where there is nothing to step to.
  Ref<GameObject> nextButton;
  Ref<GameObject> previousButton;

  void start() override;
  void update() override;

  void OnClickGunButton(int gunInd);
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
  void SetRecommededGun();
  void SetUnlockUI(int gunInd);
  void SetProperties();
  void RotateVehicle();
  void LoadNextScene();
  void LoadPreviousScene();

  // The gun number recommended for a level, 0 for a level outside 1 to 30.
  static int recommendedGunFor(int levelNo);

  int selectedGun() const { return selectedGunIndex; }
  int recommendedGun() const { return recommendedGunIndex; }
  float rotationDirection() const { return rotateDir; }
  bool ownsGun(int gunNumber) const;

 private:
  void click();
  // Writes the cash balance when it differs from what the text shows.
  void showCash();
  void select(int gunNumber);
  void showSelection(bool active);
  void updateStepButtons();
  bool validGun(int gunNumber) const;

  bool raycastTarget = false;
  bool _autoRotate = true;
  float rotateDir = 1.f;
  int recommendedGunIndex = 0;
  int selectedGunIndex = 0;
  bool leaving_ = false;
  int shownCash_ = -1;
};

}  // namespace cp
