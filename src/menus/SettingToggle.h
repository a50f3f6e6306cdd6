#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PrefKey.h"
#include "platform/ui/Slider.h"

namespace cp {

// Keeps a settings toggle showing what the store says while it is on screen. The store can
// change behind the panel's back (F11 flips fullscreen in the window, the window falls back to
// what it can do), and a toggle showing the old value would flip it back on the next press.
class SettingToggle : public Behaviour {
 public:
  Ref<Toggle> toggle;
  IntKey key;  // its name views a key table entry, which lives as long as the program

  void onEnable() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
};

}  // namespace cp
