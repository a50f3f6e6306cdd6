#pragma once

#include <span>
#include <string_view>

namespace cp::window {

// What a key or a mouse button does, by the handler of the control it presses: one table, so a
// remapping setting can read and rewrite it. Keys are named as SDL names them ("R", "Space").
// Escape is not here: it presses what the game names as the top-most panel's dismiss control.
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
      // The offer of a video for more time (or, down, for a revival): with the pointer held for
      // aiming the mouse cannot reach it.
      {"T", "OnClickWatchVideo"},
      {"Space", kObjectiveOk},
  };
  static std::span<const KeyBinding> missionKeys() { return kMissionKeys; }
  // The key that presses `handler` in a mission, or empty: the bot finds its keys here.
  static std::string_view keyFor(std::string_view handler) {
    for (const KeyBinding& k : kMissionKeys) {
      if (k.handler == handler) return k.key;
    }
    return {};
  }
};

}  // namespace cp::window
