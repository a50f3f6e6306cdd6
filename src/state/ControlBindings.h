#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/prefs/PrefKey.h"

namespace cp {
class SettingsStore;
}

namespace cp::keys {

// The mission's actions a player can put on a key or a mouse button of his own choosing.
enum class Action { Fire, Zoom, Reload, Grenade, Medic, Confirm, Pause };
inline constexpr int kActionCount = 7;

// What a player can bind, named as SDL names keys ("R", "Space", "Left Shift") and as the window
// names the mouse's buttons. The save holds a binding as its place in this list, so the list only
// ever grows at its end. Left out: Escape (it cancels a rebinding and closes panels), Tab, Enter
// and the arrows (they move the menus' focus), F1, F11 and F12 (the window's own) and T (the
// offer of a video, which a mouse held for aiming cannot reach).
inline constexpr std::array<std::string_view, 62> kBindableInputs = {
    "Mouse Left", "Mouse Right", "Mouse Middle",
    "A",          "B",           "C",
    "D",          "E",           "F",
    "G",          "H",           "I",
    "J",          "K",           "L",
    "M",          "N",           "O",
    "P",          "Q",           "R",
    "S",          "U",           "V",
    "W",          "X",           "Y",
    "Z",          "0",           "1",
    "2",          "3",           "4",
    "5",          "6",           "7",
    "8",          "9",           "Space",
    "Left Shift", "Right Shift", "Left Ctrl",
    "Right Ctrl", "Left Alt",    "Right Alt",
    "Backspace",  "CapsLock",    "F2",
    "F3",         "F4",          "F5",
    "F6",         "F7",          "F8",
    "F9",         "F10",         "Insert",
    "Delete",     "Home",        "End",
    "PageUp",     "PageDown"};

inline constexpr int kLastInput = static_cast<int>(kBindableInputs.size()) - 1;
inline constexpr int kMouseLeft = 0;
inline constexpr int kMouseRight = 1;

// One stored key an action: a value outside the list reads as the action's default, as every
// stored value outside its range does.
inline constexpr std::array<IntKey, kActionCount> kBindingKeys = {
    IntKey{"BindFire", kMouseLeft, 0, kLastInput}, IntKey{"BindZoom", kMouseRight, 0, kLastInput},
    IntKey{"BindReload", 20, 0, kLastInput},       IntKey{"BindGrenade", 9, 0, kLastInput},
    IntKey{"BindMedic", 10, 0, kLastInput},        IntKey{"BindConfirm", 38, 0, kLastInput},
    IntKey{"BindPause", 18, 0, kLastInput}};

inline constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "Fire", "Zoom", "Reload", "Grenade", "Heal", "Confirm", "Pause"};

inline const IntKey& bindingKey(Action a) { return kBindingKeys[static_cast<std::size_t>(a)]; }
inline std::string_view actionName(Action a) { return kActionNames[static_cast<std::size_t>(a)]; }
inline std::string_view inputName(int input) {
  return input >= 0 && input <= kLastInput ? kBindableInputs[static_cast<std::size_t>(input)]
                                           : std::string_view();
}
// The place of a key or button in the list, or none when it cannot be bound.
std::optional<int> inputCode(std::string_view name);

// What the keys' and the pad's bindings share, over the table of stored keys each keeps: the
// action bound to input `code`, and binding `a` to `input` by swapping with the action there.
using BindingTable = std::array<IntKey, kActionCount>;
std::optional<Action> actionBoundTo(const SettingsStore& store, const BindingTable& table,
                                    std::optional<int> code);
std::optional<Action> bindSwapping(SettingsStore& store, const BindingTable& table, Action a,
                                   int input);
void resetBindings(SettingsStore& store, const BindingTable& table);

// The actions' bindings as the save holds them; two actions never share an input here, since
// rebinding swaps, but a save edited by hand may: the first action on an input takes it.
class ControlBindings {
 public:
  explicit ControlBindings(const SettingsStore& store) : store_(store) {}

  int input(Action a) const;
  // The action on `name` ("R", "Mouse Right"), or none.
  std::optional<Action> actionOn(std::string_view name) const;
  // Puts `a` on `input`; an action already there takes `a`'s old input. Returns that action.
  static std::optional<Action> bind(SettingsStore& store, Action a, int input);
  static void resetToDefaults(SettingsStore& store);

 private:
  const SettingsStore& store_;
};

}  // namespace cp::keys
