#include "window/WindowSettings.h"

#include "platform/prefs/SettingsStore.h"

namespace cp::window {

WindowConfig WindowSettings::load(const SettingsStore& store) {
  WindowConfig c;
  const int w = store.getInt(kWidth, c.width);
  const int h = store.getInt(kHeight, c.height);
  if (w >= kMinWidth && h >= kMinHeight && w <= 16384 && h <= 16384) {
    c.width = w;
    c.height = h;
  }
  c.fullscreen = store.getInt(kFullscreen, 0) != 0;
  c.vsync = store.getInt(kVsync, 1) != 0;
  return c;
}

void WindowSettings::saveSize(SettingsStore& store, glm::ivec2 size) {
  if (size.x < kMinWidth || size.y < kMinHeight) return;
  if (store.getInt(kWidth, 0) != size.x) store.setInt(kWidth, size.x);
  if (store.getInt(kHeight, 0) != size.y) store.setInt(kHeight, size.y);
}

void WindowSettings::saveFullscreen(SettingsStore& store, bool on) {
  if (store.getInt(kFullscreen, 0) != (on ? 1 : 0)) store.setInt(kFullscreen, on ? 1 : 0);
}

void WindowSettings::saveVsync(SettingsStore& store, bool on) {
  if (store.getInt(kVsync, 1) != (on ? 1 : 0)) store.setInt(kVsync, on ? 1 : 0);
}

}  // namespace cp::window
