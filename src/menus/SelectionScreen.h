#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flow/SceneManagerLocal.h"
#include "menus/BuyConfirmation.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PrefKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cp {

// The screen that picks what a mission is played with, guns and characters alike: one entry
// shown at a time, spinning, with its property bars, its name, and either its price with a buy
// button (locked) or a select button (owned); a row of entry buttons, next and previous, buying
// with cash through the confirmation panel, and storing the choice for the mission.
//
// Its Rules say what one use of it differs in: how entries are counted (guns from 1, characters
// from 0), where the choice is stored, whether the level recommends an entry, where select and
// back lead. An entry button's child 0 is its highlight, child 1 its recommended marker.
class SelectionScreen : public Behaviour, public BuyConfirmation {
 public:
  static constexpr int kHighlightChild = 0;
  static constexpr int kRecommendedChild = 1;
  // Entries after this number sit at the right end of a scrolled row.
  static constexpr int kLastOnLeftEnd = 4;
  static constexpr float kBarGlide = 0.1f;

  struct Entry {
    std::string name;       // shown; also the settings key that says it is owned
    bool unlocked = false;  // free: owned without buying
    int price = 0;
    std::vector<float> properties;  // what the bars glide to, in the order of `bars`
    Ref<GameObject> model;          // on the stand; inactive unless shown
    Ref<GameObject> held;           // shown with the model (a character's weapons); may be none
  };

  using Leave = SceneManagerLocal::LoadHandle (SceneManagerLocal::*)();

  struct Rules {
    std::string_view screen = "SelectionScreen";  // starts its log lines
    std::string_view noun = "entry";              // what one entry is called in them
    // The number of the first entry: what the entry buttons and the stored choice count from.
    int firstNumber = 0;
    IntKey chosenKey;  // where select stores the choice, and where the screen finds it again
    // The entry a level recommends, shown first and marked; 0: none. Null: the screen opens on
    // the stored choice instead.
    int (*recommendedFor)(int levelNo) = nullptr;
    Leave next = nullptr;
    // Null: the scene before this one by index, at once, with no loading screen.
    Leave previous = nullptr;
  };

  Rules rules;
  std::vector<Entry> entries;
  std::vector<Ref<Image>> bars;
  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;
  bool autoRotate = true;
  bool rotateByDrag = true;
  float rotateSpeed = 5.f;
  Ref<AudioSource> buttonClick;
  Ref<GameObject> selectButton;
  Ref<GameObject> entryButtons;  // child k is the button of entry firstNumber + k
  Ref<GameObject> inGameStore;
  Ref<GameObject> buyButton;
  Ref<GameObject> lockImage;
  Ref<GameObject> priceDetail;
  Ref<Scrollbar> scrollHorizontal;  // may be none
  Ref<Text> currentCash;
  Ref<Text> priceText;
  Ref<Text> nameText;
  // Hidden on the first and the last entry, where there is nothing to step to.
  Ref<GameObject> nextButton;
  Ref<GameObject> previousButton;

  void start() override;
  void update() override;

  void OnClickEntryButton(int number);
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
  void SetUnlockUI(int row);
  void SetProperties();
  void RotateVehicle();
  void LoadNextScene();
  void LoadPreviousScene();

  int selected() const { return selectedIndex; }
  int recommended() const { return recommendedIndex; }
  float rotationDirection() const { return rotateDir; }
  bool owns(int number) const;

 private:
  void click();
  // Writes the cash balance when it differs from what the text shows.
  void showCash();
  int openingEntry();
  void select(int number);
  void showSelection(bool active);
  void updateStepButtons();
  bool valid(int number) const;
  const Entry& entry(int number) const {
    return entries[static_cast<std::size_t>(number - rules.firstNumber)];
  }
  GameObject* button(int number) const;
  // A debug log line of this screen, under its name.
  void say(const std::string& what) { log(std::string(rules.screen) + ": " + what); }

  bool raycastTarget = false;
  bool _autoRotate = true;
  float rotateDir = 1.f;
  int recommendedIndex = 0;
  int selectedIndex = 0;
  bool leaving_ = false;
  int shownCash_ = -1;
};

// The two controllers the scenes carry, under the names the menus know them by: the same screen,
// told apart by the rules their scene gives them.
class GunSelection final : public SelectionScreen {};
class PlayerSelection final : public SelectionScreen {};

}  // namespace cp
