#pragma once

#include <string_view>
#include <vector>

#include "window/GameWindow.h"
#include "window/GraphicsQuality.h"

namespace cp {
class Log;
class SettingsStore;
}  // namespace cp

namespace cp::window {

// The window's remembered state in the settings store (keys::kWindowWidth, kWindowHeight,
// kFullscreen, kVsync, kShadows, kGraphicsQuality): a stored value outside what a window can use
// reads as the default.
class WindowSettings {
 public:
  static WindowConfig load(const SettingsStore& store);
  static void saveSize(SettingsStore& store, glm::ivec2 size);
  static void saveFullscreen(SettingsStore& store, bool on);
  static void saveVsync(SettingsStore& store, bool on);
  static bool fullscreen(const SettingsStore& store);
  static bool vsync(const SettingsStore& store);
  static bool shadows(const SettingsStore& store);
  // The graphics quality as the window opens on `renderer` (OpenGL's GL_RENDERER): on a first
  // run, nothing stored, the preset picked for the renderer, stored and said in the log. A
  // stored value that is no preset falls back to that pick too (the store says so once) and the
  // pick is stored over it, so the settings show what is drawn.
  static GraphicsQuality openQuality(SettingsStore& store, std::string_view renderer, Log& log);
  // The quality each frame draws with: what the settings hold, `fallback` if that is no preset.
  static GraphicsQuality quality(const SettingsStore& store, GraphicsQuality fallback);
  static bool captions(const SettingsStore& store);
  // The fullscreen mode stored, when `offered` (the display's sizes) has it; else the desktop's
  // own (0 by 0), with `unknown` set when a mode was stored that the display does not offer.
  static glm::ivec2 fullscreenMode(const SettingsStore& store,
                                   const std::vector<glm::ivec2>& offered, bool& unknown);
  static glm::ivec2 storedFullscreenMode(const SettingsStore& store);
  // The player's UI scale, 1 to 1.5.
  static float uiScale(const SettingsStore& store);
};

}  // namespace cp::window
