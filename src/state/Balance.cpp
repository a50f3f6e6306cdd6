/*
 * Changes a stored balance: reads it, adds without wrapping, clamps and writes it back.
 */
#include "state/Balance.h"

#include "platform/prefs/SettingsStore.h"

namespace cp {

int addToBalance(SettingsStore& settings, const IntKey& key, int delta) {
  const int value = std::clamp(saturatingAdd(settings.get(key), delta), key.min, key.max);
  settings.set(key, value);
  return value;
}

}  // namespace cp
