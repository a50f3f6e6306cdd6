#pragma once

#include <algorithm>
#include <climits>

#include "platform/prefs/PrefKey.h"

namespace cp {

class SettingsStore;

// Balances and counts are ints in the store. A sum that leaves int is held at its end instead of
// wrapping round to the other sign (which would also be undefined behaviour).
constexpr int saturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT_MAX : INT_MIN;
}

constexpr int saturatingSub(int a, int b) {
  int difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? INT_MAX : INT_MIN;
}

constexpr int saturatingMul(int a, int b) {
  int product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? INT_MAX : INT_MIN;
}

// How much a buyer is short of a price: never negative.
constexpr int shortfall(int price, int balance) {
  return std::max(0, saturatingSub(price, balance));
}

// Adds `delta` (negative to spend) to the stored count under `key`, held within the key's range,
// stores it and returns what was stored.
int addToBalance(SettingsStore& settings, const IntKey& key, int delta);

}  // namespace cp
