#pragma once

#include "window/GameWindow.h"

namespace cp {
class SettingsStore;
}

namespace cp::window {

// The window's remembered state in the settings store: size, fullscreen and vsync.
class WindowSettings {
 public:
  static constexpr const char* kWidth = "WindowWidth";
  static constexpr const char* kHeight = "WindowHeight";
  static constexpr const char* kFullscreen = "Fullscreen";
  static constexpr const char* kVsync = "Vsync";
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 180;

  // What the store remembers, over the defaults; sizes outside what a window can use fall back.
  static WindowConfig load(const SettingsStore& store);
  static void saveSize(SettingsStore& store, glm::ivec2 size);
  static void saveFullscreen(SettingsStore& store, bool on);
  static void saveVsync(SettingsStore& store, bool on);
};

}  // namespace cp::window
