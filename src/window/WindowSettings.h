#pragma once

#include "window/GameWindow.h"

namespace cp {
class SettingsStore;
}

namespace cp::window {

// The window's remembered state in the settings store (keys::kWindowWidth, kWindowHeight,
// kFullscreen, kVsync, kShadows): a stored value outside what a window can use reads as the
// default.
class WindowSettings {
 public:
  static WindowConfig load(const SettingsStore& store);
  static void saveSize(SettingsStore& store, glm::ivec2 size);
  static void saveFullscreen(SettingsStore& store, bool on);
  static void saveVsync(SettingsStore& store, bool on);
  static bool fullscreen(const SettingsStore& store);
  static bool vsync(const SettingsStore& store);
  static bool shadows(const SettingsStore& store);
};

}  // namespace cp::window
