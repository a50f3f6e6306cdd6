/*
 * Translates between the integers in the settings store and the types the window works with:
 * flags, sizes, a scale and a quality preset. Nothing is cached here, so a read reflects the store
 * at that moment. Reads lean on each key's range and default, while saves check the range first
 * and skip a value already stored. Choosing the quality at opening is the one read that may also
 * write.
 */
#include "window/WindowSettings.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/SettingsStore.h"
#include "state/PrefKeys.h"

namespace cp::window {

namespace {

// Writes only a change: each write is a committed transaction.
void put(SettingsStore& store, const IntKey& key, int value) {
  // A value the key refuses is dropped silently and the stored one stays.
  if (key.allows(value) && store.get(key) != value) store.set(key, value);
}

}  // namespace

WindowConfig WindowSettings::load(const SettingsStore& store) {
  WindowConfig c;
  c.width = store.get(keys::kWindowWidth);
  c.height = store.get(keys::kWindowHeight);
  c.fullscreen = fullscreen(store);
  c.vsync = vsync(store);
  c.fullscreenMode = storedFullscreenMode(store);
  return c;
}

bool WindowSettings::fullscreen(const SettingsStore& store) {
  return store.get(keys::kFullscreen) != 0;
}

bool WindowSettings::vsync(const SettingsStore& store) { return store.get(keys::kVsync) != 0; }

bool WindowSettings::shadows(const SettingsStore& store) { return store.get(keys::kShadows) != 0; }

GraphicsQuality WindowSettings::openQuality(SettingsStore& store, std::string_view renderer,
                                            Log& log) {
  const GraphicsQuality pick = qualityFor(renderer);
  // Asked before the write below, which would make a first run look like a later one.
  const bool first = !store.has(keys::kGraphicsQuality.name);
  const GraphicsQuality q = quality(store, pick);
  if (first) {
    log.write("window: graphics quality " +
              std::string(kGraphicsQualityNames[static_cast<std::size_t>(q)]) + " for " +
              std::string(renderer));
  }
  // Compares the raw number, because the keyed read has already replaced a bad one. If 99 is no
  // preset and the pick is 1, q is 1, 99 differs and 1 is written; a valid choice equals q and is
  // left alone.
  if (first || store.getInt(keys::kGraphicsQuality.name, -1) != static_cast<int>(q)) {
    store.set(keys::kGraphicsQuality, static_cast<int>(q));
  }
  return q;
}

GraphicsQuality WindowSettings::quality(const SettingsStore& store, GraphicsQuality fallback) {
  return static_cast<GraphicsQuality>(
      store.get(keys::kGraphicsQuality.withDefault(static_cast<int>(fallback))));
}

glm::ivec2 WindowSettings::storedFullscreenMode(const SettingsStore& store) {
  const glm::ivec2 mode(store.get(keys::kFullscreenWidth), store.get(keys::kFullscreenHeight));
  // Half a mode (a width with no height) is no mode.
  return mode.x > 0 && mode.y > 0 ? mode : glm::ivec2(0);
}

glm::ivec2 WindowSettings::fullscreenMode(const SettingsStore& store,
                                          const std::vector<glm::ivec2>& offered, bool& unknown) {
  const glm::ivec2 mode = storedFullscreenMode(store);
  unknown = false;
  // Having no mode stored is not an error, so `unknown` stays false.
  if (mode == glm::ivec2(0)) return mode;
  for (const glm::ivec2 m : offered) {
    if (m == mode) return mode;
  }
  unknown = true;
  return glm::ivec2(0);
}

bool WindowSettings::captions(const SettingsStore& store) {
  return store.get(keys::kCaptions) != 0;
}

float WindowSettings::uiScale(const SettingsStore& store) {
  // Stored as a percentage: 125 gives 1.25.
  return static_cast<float>(store.get(keys::kUiScale)) / 100.f;
}

void WindowSettings::saveSize(SettingsStore& store, glm::ivec2 size) {
  // Both sides are checked before either is written, so a refused height cannot leave a new width
  // beside an old height.
  if (!keys::kWindowWidth.allows(size.x) || !keys::kWindowHeight.allows(size.y)) return;
  put(store, keys::kWindowWidth, size.x);
  put(store, keys::kWindowHeight, size.y);
}

void WindowSettings::saveFullscreen(SettingsStore& store, bool on) {
  put(store, keys::kFullscreen, on ? 1 : 0);
}

void WindowSettings::saveVsync(SettingsStore& store, bool on) {
  put(store, keys::kVsync, on ? 1 : 0);
}

}  // namespace cp::window
