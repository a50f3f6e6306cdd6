/*
 * Pins the arithmetic behind stored counts. Sums, differences and products that would leave int
 * stop at INT_MIN or INT_MAX, a shortfall stops at zero, and a balance kept in the settings store
 * stops at its key's floor as well. The first two tests are plain calls; the last one writes
 * through a real store in a temporary directory.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/engine/Log.h"
#include "platform/prefs/SettingsStore.h"
#include "state/Balance.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"

namespace cp {
namespace {

TEST(Balance, SumsAreHeldAtTheEndsOfInt) {
  const struct {
    int a, b, sum, difference;
  } cases[] = {
      {0, 0, 0, 0},
      {250, -300, -50, 550},
      {INT_MAX, 1, INT_MAX, INT_MAX - 1},
      {2147483600, 1373, INT_MAX, 2147483600 - 1373},
      {INT_MIN, -1, INT_MIN, INT_MIN + 1},
      {INT_MIN, 1, INT_MIN + 1, INT_MIN},
      {INT_MAX, INT_MIN, -1, INT_MAX},
      {-1, INT_MAX, INT_MAX - 1, INT_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(saturatingSub(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
  // INT_MAX / 2 is 1073741823, and three times that is 3221225469, past the top of int. INT_MIN
  // times -1 is 2147483648, past it by just one.
  EXPECT_EQ(saturatingMul(INT_MAX / 2, 3), INT_MAX);
  EXPECT_EQ(saturatingMul(INT_MIN, -1), INT_MAX);
  EXPECT_EQ(saturatingMul(INT_MAX, -2), INT_MIN);
  EXPECT_EQ(saturatingMul(12, 3), 36);
}

TEST(Balance, AShortfallIsNeverNegative) {
  EXPECT_EQ(shortfall(250, 100), 150);
  EXPECT_EQ(shortfall(250, 250), 0);
  EXPECT_EQ(shortfall(250, INT_MAX), 0);
  EXPECT_EQ(shortfall(INT_MAX, 0), INT_MAX);
  EXPECT_EQ(shortfall(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Balance, AStoredCountStaysWithinItsKey) {
  test::TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  store.set(keys::kCurrentCash, 2147483600);
  EXPECT_EQ(addToBalance(store, keys::kCurrentCash, 1373), INT_MAX);
  EXPECT_EQ(store.get(keys::kCurrentCash), INT_MAX);
  // INT_MAX + INT_MIN is -1, which fits an int, so it is the key's floor and not saturation that
  // gives 0 here.
  EXPECT_EQ(addToBalance(store, keys::kCurrentCash, INT_MIN), 0) << "never below the key's floor";
  EXPECT_EQ(addToBalance(store, keys::kGrenade, 3), 3);
  EXPECT_EQ(addToBalance(store, keys::kGrenade, -1), 2);
}

}  // namespace
}  // namespace cp
