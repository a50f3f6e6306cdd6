#pragma once

#include <span>
#include <string_view>

namespace cp::window {

// What a key or a mouse button does, by the handler of the control it presses: one table, so a
// remapping setting can read and rewrite it. Keys are named as SDL names them ("R", "Space").
struct KeyBinding {
  std::string_view key;
  std::string_view handler;
};

class InputBindings {
 public:
  // In a mission. The mouse buttons: left fires while held, right toggles the sniper zoom.
  static constexpr std::string_view kFireDown = "OnFireDown";
  static constexpr std::string_view kFireUp = "OnFireUp";
  static constexpr std::string_view kZoom = "OnClickZoom";
  static constexpr std::string_view kPause = "OnClickPause";
  static constexpr std::string_view kObjectiveOk = "OnClickObjectivePanelOk";
  static constexpr KeyBinding kMissionKeys[] = {
      {"R", "OnClickReload"},
      {"G", "OnClickGrenade"},
      {"H", "OnClickMedic"},
      {"Space", kObjectiveOk},
  };
  // Escape presses the first of these that is on screen: a panel's close or back button, the
  // pause panel's resume, and in a mission putting a grenade in hand away, else the pause button.
  static constexpr std::string_view kBackHandlers[] = {
      "OnClickBuyNo",
      "OnClickInGameInAppStoreClose",
      "OnClickBlack",
      "onClickExitNo",
      "onClickRateUsLater",
      "OnClickLater",
      "OnCloseAd",
      "OnClickResume",
      "reviveNo",
      "OnClickBack",
      "onClickBack",
      "OnClickCancelGrenade",
      kPause,
  };

  static std::span<const KeyBinding> missionKeys() { return kMissionKeys; }
  static std::span<const std::string_view> backHandlers() { return kBackHandlers; }
};

}  // namespace cp::window
