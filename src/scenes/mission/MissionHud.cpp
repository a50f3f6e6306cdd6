#include "scenes/mission/MissionHud.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/BindingCaption.h"
#include "menus/Catalogue.h"
#include "menus/InGameStore.h"
#include "mission/CharacterHealthBar.h"
#include "mission/GamePlay.h"
#include "mission/KeyHints.h"
#include "monetisation/RewardedVideoButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/KitFactory.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlScheme.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "scenes/EnemyMarks.h"
#include "scenes/MenuWidgets.h"
#include "scenes/mission/MissionParts.h"

namespace cp {

namespace {

using W = MenuWidgets;

// The HUD's layout: pixels from the centre of the 1280 x 720 canvas, y up. A place is where a
// widget's centre sits and its size; a text's font size goes with it.
struct Place {
  glm::vec2 at;
  glm::vec2 size;
  int font = 0;
};

// Along the top: the cash, the bars and the portrait at the left, the clock and the enemy's bar
// in the middle, the kills and the pause button at the right.
constexpr Place kTimer{{0.f, 320.f}, {200.f, 44.f}, theme::kHeading};
constexpr Place kKills{{540.f, 320.f}, {80.f, 40.f}, theme::kHeading};
constexpr Place kKillsLabel{{-68.f, 0.f}, {56.f, 22.f}, theme::kCaption};
constexpr Place kCash{{-520.f, 320.f}, {200.f, 40.f}, theme::kLead};
constexpr Place kHealthBar{{-470.f, 280.f}, {300.f, 22.f}};
constexpr glm::vec2 kAllyBarAt{-470.f, 250.f};
constexpr Place kHealthPercent{{190.f, 0.f}, {80.f, 24.f}, theme::kSmall};
constexpr Place kPortraits{{-600.f, 280.f}, {60.f, 60.f}};
constexpr glm::vec2 kEnemyHealthAt{0.f, 270.f};
constexpr Place kWatchForTime{{0.f, 270.f}, {140.f, 44.f}};
// A bar's name, left in the bar where the portrait leaves it free. Texts are centred in their
// rect, so each rect starts at the same edge and is as wide as its word (capitals of the HUD's
// 16 px font run about 9.4 px).
constexpr float kBarLabelLeft = -92.f;
constexpr float kBarLabelLetter = 9.4f;
constexpr Place kBarLabel{{0.f, 0.f}, {0.f, 22.f}, theme::kCaption};
constexpr glm::vec2 kCrosshairSize{40.f, 40.f};
constexpr Place kHeadshot{{0.f, 120.f}, {400.f, 60.f}, theme::kBanner};
// The bottom right: the ammunition over the touch controls' corner.
constexpr glm::vec2 kAmmoAt{520.f, -300.f};

// The colours of the bars.
constexpr glm::vec4 kPlayerBarColour = theme::kPlayerBar;
constexpr glm::vec4 kAllyBarColour = theme::kAllyBar;
constexpr glm::vec4 kEnemyBarColour = theme::kEnemyBar;

// The touch layout: fire, zoom and reload under the right thumb, grenade and medic under the
// left, the stores along the top, the aim slider at the left.
constexpr Place kControls{{0.f, 0.f}, {1280.f, 720.f}};
constexpr Place kFire{{520.f, -180.f}, {140.f, 140.f}};
constexpr Place kZoom{{360.f, -230.f}, {110.f, 70.f}};
constexpr Place kReload{{360.f, -140.f}, {110.f, 70.f}};
constexpr Place kGrenade{{-520.f, -180.f}, {130.f, 70.f}};
constexpr Place kMedic{{-520.f, -270.f}, {130.f, 70.f}};
// The count a button spends, at its top right corner.
constexpr Place kButtonCount{{50.f, 30.f}, {40.f, 24.f}, theme::kSmall};
constexpr Place kPause{{600.f, 320.f}, {60.f, 60.f}};
constexpr Place kStore{{-380.f, 320.f}, {110.f, 50.f}};
constexpr Place kInAppStore{{-270.f, 320.f}, {110.f, 50.f}};
constexpr Place kSlider{{-520.f, 200.f}, {200.f, 24.f}};
constexpr Place kSliderLabel{{132.f, 0.f}, {56.f, 22.f}, theme::kCaption};

// The desktop's key hints, a row of chips along the foot of the screen from its left edge.
constexpr Place kHintRow{{0.f, -328.f}, {1280.f, 30.f}};
constexpr float kHintRowLeft = -630.f;
constexpr float kHintGap = 8.f;
constexpr float kHintHeight = 30.f;
constexpr float kHintInset = 4.f;  // of the key cap and the label from the chip's sides
constexpr int kHintKeyFont = theme::kCaption;
constexpr int kHintLabelFont = theme::kCaption;
constexpr glm::vec4 kHintPlate = theme::kHintPlate;
constexpr glm::vec4 kHintCap = theme::kHintCap;
constexpr glm::vec4 kHintKey = theme::kHintKey;
// A grenade in hand: how to throw it over the middle of the screen, and a cancel button.
constexpr Place kGrenadeReady{{0.f, -80.f}, {360.f, 90.f}};
constexpr Place kThrowPrompt{{0.f, 20.f}, {360.f, 34.f}, theme::kBody};
constexpr Place kCancel{{0.f, -22.f}, {120.f, 36.f}};

// The panels, centred, with their titles near the top and their buttons in a column.
constexpr glm::vec2 kCentre{0.f, 0.f};
constexpr glm::vec2 kObjectivePanel{900.f, 500.f};
constexpr Place kMissionStatement{{0.f, 150.f}, {820.f, 90.f}, theme::kLead};
constexpr Place kSecondaryStatement{{0.f, 0.f}, {820.f, 160.f}, theme::kLabel};
constexpr glm::vec2 kObjectiveOkAt{0.f, -180.f};
// The pause panel's rows are evenly spaced, with as much room under the last as over the title.
constexpr glm::vec2 kPausePanel{600.f, 540.f};
constexpr Place kPauseTitle{{0.f, 185.f}, {}, theme::kTitle};
constexpr glm::vec2 kResumeAt{0.f, 85.f};
constexpr glm::vec2 kRestartAt{0.f, -5.f};
constexpr glm::vec2 kMainMenuAt{0.f, -95.f};
constexpr Place kControlsButton{{-120.f, -185.f}, {220.f, 56.f}};
constexpr Place kSettingsButton{{120.f, -185.f}, {220.f, 56.f}};
constexpr glm::vec2 kRevivePanel{700.f, 400.f};
constexpr Place kReviveTitle{{0.f, 120.f}, {640.f, 50.f}, theme::kHeading};
constexpr glm::vec2 kReviveAt{-150.f, -80.f};
constexpr glm::vec2 kNoThanksAt{150.f, -80.f};
constexpr glm::vec2 kInAppPanel{1000.f, 600.f};
constexpr Place kInAppTitle{{0.f, 250.f}, {}, theme::kHeading};
constexpr Place kInAppContent{{0.f, 0.f}, {900.f, 420.f}};
constexpr glm::vec2 kInAppCloseAt{380.f, -250.f};

Text& text(Engine& engine, Transform& parent, const std::string& name, const std::string& value,
           const Place& p) {
  return W::text(engine, parent, name, value, p.at, p.font, p.size);
}

// A title keeps the widgets' default rect.
Text& title(Engine& engine, Transform& parent, const std::string& value, const Place& p) {
  return W::text(engine, parent, "Title", value, p.at, p.font);
}

Button& button(Engine& engine, Transform& parent, const std::string& name, const std::string& label,
               const Place& p) {
  return W::button(engine, parent, name, label, p.at, p.size);
}

// The revival and the extra time are paid for with a rewarded video: the button shows one and
// the reward notification runs `payout`.
void paidByVideo(Button& button, const std::string& readyText, std::function<void()> payout) {
  auto& video = button.gameObject().addComponent<RewardedVideoButton>();
  if (Transform* label = button.transform().findChild("Label")) {
    video.label = label->gameObject().getComponent<Text>();
  }
  video.readyText = readyText;
  video.payout = std::move(payout);
  button.onClick("OnClickWatchVideo", video, &RewardedVideoButton::OnClickWatchVideo);
  button.role = Button::Role::WatchVideo;
}

// A key hint of the desktop HUD: the key on a cap, what it does beside it.
struct KeyHint {
  Image* plate;
  Text* label;
  Text* key;
};

KeyHint keyHint(Engine& engine, Transform& parent, const std::string& name, const char* key,
                const char* label, float left, float width, float keyWidth) {
  GameObject& chip =
      W::node(engine, parent, name, {left + width * 0.5f, 0.f}, {width, kHintHeight});
  Image& plate = chip.addComponent<Image>(kHintPlate);
  const glm::vec2 capSize{keyWidth, kHintHeight - 2.f * kHintInset};
  GameObject& cap = W::node(engine, chip.transform(), "Key",
                            {-width * 0.5f + kHintInset + keyWidth * 0.5f, 0.f}, capSize);
  cap.addComponent<Image>(kHintCap);
  Text& k = W::text(engine, cap.transform(), "Text", key, {0.f, 0.f}, kHintKeyFont, capSize);
  k.color = kHintKey;
  const float rest = width - keyWidth - 2.f * kHintInset;
  Text& l =
      W::text(engine, chip.transform(), "Label", label,
              {width * 0.5f - kHintInset - rest * 0.5f, 0.f}, kHintLabelFont, {rest, kHintHeight});
  return {&plate, &l, &k};
}

}  // namespace

MissionHud::MissionHud(Engine& engine, GamePlay& gamePlay, const Catalogue& shop)
    : engine_(engine), gamePlay_(gamePlay), shop_(shop) {}

void MissionHud::buildHud() {
  GameObject& canvas = W::canvas(engine_, "Canvas");
  canvas_ = canvas;
  gamePlay_.canvasObject = canvas;
  Transform& c = canvas.transform();
  buildCounters(c);
  CharacterHealthBar& playerBar = buildBars(c);
  buildReadouts(c);
  buildControls(c, playerBar);
  buildPortraits(c);

  GameObject& banner = W::node(engine_, c, "HeadshotAnim", kHeadshot.at, kHeadshot.size);
  banner.addComponent<Text>("HEADSHOT!").fontSize = kHeadshot.font;
  banner.addComponent<Animator>().play("Headshot");
  banner.setActive(false);
  gamePlay_.headshotAnim = banner;
}

// The clock, with the animation and warning sound of its last half minute; the kills; the cash;
// the crosshair.
void MissionHud::buildCounters(Transform& c) {
  GamePlay& gp = gamePlay_;
  Text& timer = text(engine_, c, "TimeText", "00:00", kTimer);
  timer.gameObject().addComponent<Animator>().setEnabled(false);
  AudioSource& warning = timer.gameObject().addComponent<AudioSource>();
  warning.clip = AudioClip{"time-warning", 1.f};
  warning.loop = true;
  gp.timeText = timer;
  gp.enemyCount = text(engine_, c, "EnemyCount", "0", kKills);
  text(engine_, gp.enemyCount->transform(), "Label", "KILLS", kKillsLabel);
  gp.currentCash = text(engine_, c, "CurrentCash", "x0", kCash);

  kit::WidgetParams crosshairParams;
  crosshairParams.name = "Crosshair";
  crosshairParams.parent = &c;
  crosshairParams.size = kCrosshairSize;
  kit::Crosshair& crosshair = kit::buildCrosshair(engine_, crosshairParams);
  crosshair_ = crosshair;
  gp.crosshair = crosshair;
}

// The player's health bar and, hidden until a level with an ally, the ally's under it.
CharacterHealthBar& MissionHud::buildBars(Transform& c) {
  GamePlay& gp = gamePlay_;
  const kit::KitTypes types = MissionParts::missionTypes();
  kit::WidgetParams barParams;
  barParams.name = "HealthBar";
  barParams.parent = &c;
  barParams.anchoredPosition = kHealthBar.at;
  barParams.size = kHealthBar.size;
  barParams.color = kPlayerBarColour;
  auto& playerBar =
      static_cast<CharacterHealthBar&>(kit::buildHealthBar(engine_, barParams, nullptr, types));
  // The HUD's bars stay up when their character is down: the player's reads 00% and is empty
  // under the revival offer, where a hidden fill left its last "80%" beside its label.
  playerBar.hideWhenTargetMissingOrDead = false;
  playerBar.PlayerHealthBar = playerBar.fill;
  playerBar.playerHealthPercentage =
      text(engine_, playerBar.transform(), "HealthPercentage", "100%", kHealthPercent);
  gp.healthBar = playerBar;
  // Named: two bars of the same size read apart only by colour otherwise.
  const auto barLabel = [&](Transform& bar, const char* word) -> Text& {
    const float width = kBarLabelLetter * static_cast<float>(std::string_view(word).size());
    return W::text(engine_, bar, "Label", word, {kBarLabelLeft + width * 0.5f, kBarLabel.at.y},
                   kBarLabel.font, {width, kBarLabel.size.y});
  };
  healthLabel_ = barLabel(playerBar.transform(), "HEALTH").gameObject();

  kit::WidgetParams allyParams = barParams;
  allyParams.name = "AllyHealthBar";
  allyParams.anchoredPosition = kAllyBarAt;
  allyParams.color = kAllyBarColour;
  auto& allyBar =
      static_cast<CharacterHealthBar&>(kit::buildHealthBar(engine_, allyParams, nullptr, types));
  allyBar.hideWhenTargetMissingOrDead = false;
  allyBar.audioSource = allyBar.gameObject().addComponent<AudioSource>();
  allyBar.audioClips = {AudioClip{"ally-under-fire", 1.4f}, AudioClip{"cover-me", 1.1f}};
  barLabel(allyBar.transform(), "ALLY");
  allyBar.gameObject().setActive(false);
  allyBar_ = allyBar;
  return playerBar;
}

// The ammunition and the bar of the enemy in the crosshair.
void MissionHud::buildReadouts(Transform& c) {
  GamePlay& gp = gamePlay_;
  kit::WidgetParams ammoParams;
  ammoParams.name = "Ammo";
  ammoParams.parent = &c;
  ammoParams.anchoredPosition = kAmmoAt;
  gp.gunAmmo = kit::buildAmmoDisplay(engine_, ammoParams);
  kit::WidgetParams enemyParams;
  enemyParams.name = "EnemyHealth";
  enemyParams.parent = &c;
  enemyParams.anchoredPosition = kEnemyHealthAt;
  enemyParams.color = kEnemyBarColour;
  gp.enemyHealth = kit::buildEnemyHealthDisplay(engine_, enemyParams);
  if (Image* playerFill = gp.healthBar ? gp.healthBar->fill.get() : nullptr) {
    enemyMarks::onHudBar(engine_, *gp.enemyHealth, *playerFill);
  }
}

// Portraits, one per playable character.
void MissionHud::buildPortraits(Transform& c) {
  GamePlay& gp = gamePlay_;
  GameObject& portraits = W::node(engine_, c, "PlayerImages", kPortraits.at, kPortraits.size);
  for (std::size_t i = 0; i < shop_.characters.size(); ++i) {
    GameObject& p = W::panel(engine_, portraits.transform(), "Portrait" + std::to_string(i),
                             {0.f, 0.f}, kPortraits.size, false);
    p.getComponent<Image>()->sprite = "character";
  }
  gp.PlayerImages = portraits;
  gp.enableDisableObjects.emplace_back(portraits);
}

// The buttons and the slider a player fights with, and what the slow-motion shot hides.
void MissionHud::buildControls(Transform& c, CharacterHealthBar& playerBar) {
  // The controls, hidden together during the slow-motion shot.
  GameObject& controls = W::node(engine_, c, "Controls", kControls.at, kControls.size);
  const TouchButtons touch = buildTouchControls(c, controls.transform(), playerBar);
  buildSlider(controls.transform());
  KeyHints& keys = buildKeyHints(c, *touch.grenade);
  buildGrenadeReady(c, keys);
  hideForKillShot(controls, keys.gameObject(), playerBar);
}

// The touch layout's own controls; a desktop player has the keys and the key hints instead.
MissionHud::TouchButtons MissionHud::buildTouchControls(Transform& c, Transform& k,
                                                        CharacterHealthBar& playerBar) {
  GamePlay& gp = gamePlay_;
  const auto touch = [](auto& widget) -> auto& {
    widget.gameObject().template addComponent<ControlScheme>(ControlScheme::Kind::Touch);
    return widget;
  };
  Button& fire = button(engine_, k, "Fire", "Fire", kFire);
  touch(fire);
  fire.onPressDown("OnFireDown", gp, &GamePlay::OnFireDown);
  fire.onRelease("OnFireUp", gp, &GamePlay::OnFireUp);
  fire.role = Button::Role::Fire;
  Button& zoom = button(engine_, k, "Zoom", "Zoom", kZoom);
  touch(zoom);
  zoom.onClick("OnClickZoom", gp, &GamePlay::OnClickZoom);
  zoom.role = Button::Role::Zoom;
  Button& reload = button(engine_, k, "Reload", "Reload", kReload);
  touch(reload);
  reload.onClick("OnClickReload", gp, &GamePlay::OnClickReload);
  reload.role = Button::Role::Reload;
  Button& grenade = button(engine_, k, "Grenade", "Grenade", kGrenade);
  touch(grenade);
  grenade.onClick("OnClickGrenade", gp, &GamePlay::OnClickGrenade);
  grenade.role = Button::Role::Grenade;
  gp.grenadeText = text(engine_, grenade.transform(), "GrenadeText", "0", kButtonCount);
  Button& medic = button(engine_, k, "Medic", "Medic", kMedic);
  touch(medic);
  medic.onClick("OnClickMedic", gp, &GamePlay::OnClickMedic);
  medic.role = Button::Role::Medic;
  playerBar.medicButton = medic.gameObject().addComponent<Animator>();
  gp.medicText = text(engine_, medic.transform(), "MedicText", "0", kButtonCount);
  Button& pause = button(engine_, k, "Pause", "II", kPause);
  pause.onClick("OnClickPause", gp, &GamePlay::OnClickPause);
  pause.role = Button::Role::Pause;
  Button& store = button(engine_, k, "Store", "Store", kStore);
  touch(store);
  store.onClick("onClickInGameStore", gp, &GamePlay::onClickInGameStore);
  Button& cash = button(engine_, k, "InAppStore", "Cash", kInAppStore);
  touch(cash);
  cash.onClick("OnClickInGameInAppStore", gp, &GamePlay::OnClickInGameInAppStore);
  Button& extra = button(engine_, c, "WatchVideoForTime", "+Time", kWatchForTime);
  paidByVideo(extra, "+Time", [ref = Ref<GamePlay>(gp)] {
    if (GamePlay* g = ref.get()) g->AdRewardedVideoTime();
  });
  extra.gameObject().setActive(false);
  gp.watchVideoForTimeButton = extra.gameObject();
  return {&grenade};
}

void MissionHud::buildSlider(Transform& k) {
  GamePlay& gp = gamePlay_;
  GameObject& slider = W::node(engine_, k, "SenstivitySlider", kSlider.at, kSlider.size);
  Slider& s = slider.addComponent<Slider>();
  s.gameObject().addComponent<ControlScheme>(ControlScheme::Kind::Touch);
  s.addListener("onSensetivitySliderChange", [ref = Ref<GamePlay>(gp)](float) {
    if (GamePlay* g = ref.get()) g->onSensetivitySliderChange();
  });
  gp.senstivitySlider = s;
  text(engine_, slider.transform(), "Label", "AIM", kSliderLabel);
}

// The desktop HUD's key hints along the foot of the screen, with the counts they spend.
KeyHints& MissionHud::buildKeyHints(Transform& c, Button& grenade) {
  GameObject& hints = W::node(engine_, c, "KeyHints", kHintRow.at, kHintRow.size);
  hints.addComponent<ControlScheme>(ControlScheme::Kind::Desktop);
  KeyHints& keys = hints.addComponent<KeyHints>();
  keys.gamePlay = gamePlay_;
  Transform& h = hints.transform();
  float left = kHintRowLeft;
  const auto hint = [&](const char* name, const char* key, const char* label, float width,
                        float keyWidth) {
    const KeyHint made = keyHint(engine_, h, name, key, label, left, width, keyWidth);
    left += width + kHintGap;
    return made;
  };
  // Each cap names the key its action is on now.
  const auto follows = [](const KeyHint& made, cp::keys::Action action) -> BindingCaption& {
    BindingCaption& caption = made.key->gameObject().addComponent<BindingCaption>();
    caption.text = *made.key;
    caption.action = action;
    return caption;
  };
  const KeyHint grenadeHint = hint("GrenadeHint", "G", "Grenade 0", 150.f, 26.f);
  follows(grenadeHint, cp::keys::Action::Grenade);
  keys.grenadeLabel = *grenadeHint.label;
  keys.grenadeHint = *grenadeHint.plate;
  keys.hintColour = grenadeHint.plate->color;
  const KeyHint medicHint = hint("MedicHint", "H", "Medic 0", 130.f, 26.f);
  follows(medicHint, cp::keys::Action::Medic);
  keys.medicLabel = *medicHint.label;
  follows(hint("ReloadHint", "R", "Reload", 110.f, 26.f), cp::keys::Action::Reload);
  follows(hint("ZoomHint", "RMB", "Zoom", 110.f, 44.f), cp::keys::Action::Zoom);
  // Escape always pauses; the pad's cap follows its binding.
  follows(hint("PauseHint", "Esc", "Pause", 110.f, 40.f), cp::keys::Action::Pause).keyboardText =
      "Esc";
  // The row only as wide as its hints, from the screen's left edge: a larger UI scale grows it as
  // one, rightwards, instead of each hint over its neighbour.
  if (auto* row = hints.getComponent<RectTransform>()) {
    const float width = left - kHintGap + kHintRow.size.x * 0.5f;
    const float shift = kHintRow.size.x * 0.5f - width * 0.5f;
    row->sizeDelta.x = width;
    row->anchoredPosition.x -= shift;
    for (int i = 0; i < h.childCount(); ++i) {
      if (auto* chip = h.child(i).gameObject().getComponent<RectTransform>()) {
        chip->anchoredPosition.x += shift;
      }
    }
  }
  keys.grenadeButton = grenade.gameObject().getComponent<Image>();
  keys.buttonColour = grenade.gameObject().getComponent<Image>()->color;
  return keys;
}

// A grenade in hand: how to throw it, and a way to put it away (Esc presses it).
void MissionHud::buildGrenadeReady(Transform& c, KeyHints& keys) {
  GamePlay& gp = gamePlay_;
  GameObject& ready = W::node(engine_, c, "GrenadeReady", kGrenadeReady.at, kGrenadeReady.size);
  Text& click = text(engine_, ready.transform(), "Throw", "click to throw", kThrowPrompt);
  click.color = keys.litButtonColour;
  click.gameObject().addComponent<ControlScheme>(ControlScheme::Kind::Desktop);
  // Whatever fires throws: the button fire is on, the mouse's or the pad's.
  BindingCaption& throwWith = click.gameObject().addComponent<BindingCaption>();
  throwWith.text = click;
  throwWith.action = cp::keys::Action::Fire;
  throwWith.after = " throws it";
  Text& tap = text(engine_, ready.transform(), "TouchThrow", "Fire throws it", kThrowPrompt);
  tap.color = keys.litButtonColour;
  tap.gameObject().addComponent<ControlScheme>(ControlScheme::Kind::Touch);
  Button& cancel = button(engine_, ready.transform(), "Cancel", "Cancel", kCancel);
  cancel.onClick("OnClickCancelGrenade", gp, &GamePlay::OnClickCancelGrenade);
  // Escape in the fight puts a grenade in hand away, else pauses.
  cancel.role = Button::Role::Back;
  W::keepsFocus(c.gameObject(), false);
  ready.setActive(false);
  keys.readyPrompt = ready;
}

// The kill shot is watched with nothing over it but the clock, whose slowed seconds show the
// slowed time.
void MissionHud::hideForKillShot(GameObject& controls, GameObject& hints,
                                 CharacterHealthBar& playerBar) {
  GamePlay& gp = gamePlay_;
  gp.enableDisableObjects = {controls,
                             hints,
                             gp.enemyHealth->gameObject(),
                             gp.currentCash->gameObject(),
                             gp.enemyCount->gameObject(),
                             gp.gunAmmo->gameObject(),
                             playerBar.playerHealthPercentage->gameObject(),
                             healthLabel_};
  gp.enableDisableImages.clear();
  std::vector<Image*> images;
  playerBar.gameObject().getComponentsInChildren(images, true);
  for (Image* i : images) gp.enableDisableImages.emplace_back(i);
}

// ---------------------------------------------------------------- the panels

void MissionHud::buildPanels() {
  Transform& c = canvas_->transform();
  buildObjectivePanel(c);
  GameObject& pause = buildPausePanel(c);
  buildRevivePanel(c);
  buildStores(c, pause);
  const MenuWidgets::Loading loading = W::loadingScreen(engine_, c);
  gamePlay_.loadingScreen = loading.screen;
  gamePlay_.loadingBar = loading.bar;
}

void MissionHud::buildObjectivePanel(Transform& c) {
  GamePlay& gp = gamePlay_;
  GameObject& objective = W::dialog(engine_, c, "ObjectivePanel", kCentre, kObjectivePanel, false);
  gp.missionStatement =
      text(engine_, objective.transform(), "MissionStatement", "", kMissionStatement);
  gp.secondaryMissionStatement =
      text(engine_, objective.transform(), "SecondaryMissionStatement", "", kSecondaryStatement);
  Button& ok = W::button(engine_, objective.transform(), "Ok", "OK", kObjectiveOkAt);
  ok.onClick("OnClickObjectivePanelOk", gp, &GamePlay::OnClickObjectivePanelOk);
  ok.role = Button::Role::Confirm;
  W::keepsFocus(objective);  // only its OK starts the mission: Escape has nothing to press
  gp.ObjectivePanel = objective;
}

GameObject& MissionHud::buildPausePanel(Transform& c) {
  GamePlay& gp = gamePlay_;
  GameObject& pause = W::dialog(engine_, c, "PausePanel", kCentre, kPausePanel, false);
  title(engine_, pause.transform(), "Paused", kPauseTitle);
  Button& resume = W::button(engine_, pause.transform(), "Resume", "Resume", kResumeAt);
  resume.onClick("OnClickResume", gp, &GamePlay::OnClickResume);
  resume.role = Button::Role::Back;
  W::keepsFocus(pause);
  Button& restart = W::button(engine_, pause.transform(), "Restart", "Restart", kRestartAt);
  restart.onClick("OnClickRestart", gp, &GamePlay::OnClickRestart);
  Button& mainMenu = W::button(engine_, pause.transform(), "MainMenu", "Main Menu", kMainMenuAt);
  mainMenu.onClick("OnClickMainMenu", gp, &GamePlay::OnClickMainMenu);
  gp.PausePanel = pause;
  return pause;
}

void MissionHud::buildRevivePanel(Transform& c) {
  GamePlay& gp = gamePlay_;
  GameObject& revive = W::dialog(engine_, c, "RewardScreen", kCentre, kRevivePanel, false);
  text(engine_, revive.transform(), "Title", "You are down! Revive?", kReviveTitle);
  Button& accept = W::button(engine_, revive.transform(), "Revive", "Revive", kReviveAt);
  paidByVideo(accept, "Revive", [ref = Ref<GamePlay>(gp)] {
    if (GamePlay* g = ref.get()) g->GiveReward();
  });
  Button& decline = W::button(engine_, revive.transform(), "NoThanks", "No Thanks", kNoThanksAt);
  decline.onClick("reviveNo", gp, &GamePlay::reviveNo);
  decline.role = Button::Role::Back;
  W::keepsFocus(revive);
  gp.rewardScreen = revive;
}

// The medic-and-grenade store, and the cash store; between them the menu's controls panel, over
// the pause panel (the game stays paused while it is open), and the kill's cue.
void MissionHud::buildStores(Transform& c, GameObject& pause) {
  GamePlay& gp = gamePlay_;
  // Closing the medic-and-grenade store brings back the crosshair and the time.
  AudioSource& click = W::clickSound(engine_, c);
  gp.buttonClick = click;
  W::controlsPanel(engine_, c, pause.transform(), kControlsButton.at, kControlsButton.size, click);
  // And the rest of the settings, sound and view, as the menu has them.
  W::displayPanel(engine_, c, pause.transform(), kSettingsButton.at, kSettingsButton.size, click,
                  true);
  AudioSource& killCue = engine_.createObject("KillCue", &c).addComponent<AudioSource>();
  killCue.clip = clips::kKillCue.clip();
  gp.killCue = killCue;
  InGameStore& store = W::inGameStorePanel(engine_, c, shop_, click);
  store.crosshair = Ref<Component>(crosshair_.get());
  gp.inGameStore = store.gameObject();

  // The second store panel: a close button now; the cash-pack shop is hung under "Content".
  GameObject& inApp = W::dialog(engine_, c, "InGameInAppStore", kCentre, kInAppPanel, false);
  title(engine_, inApp.transform(), "Get Cash", kInAppTitle);
  W::node(engine_, inApp.transform(), "Content", kInAppContent.at, kInAppContent.size);
  Button& closeInApp = W::button(engine_, inApp.transform(), "Close", "Close", kInAppCloseAt);
  closeInApp.onClick("OnClickInGameInAppStoreClose", gp, &GamePlay::OnClickInGameInAppStoreClose);
  closeInApp.role = Button::Role::Back;
  W::keepsFocus(inApp);
  gp.inGameinAppStore = inApp;
}

}  // namespace cp
