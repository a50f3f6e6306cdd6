/*
 * Checks the preference keys together with the store that reads through them. A key carries a
 * name, a default and an allowed range; get with a key applies them, while getInt with a bare name
 * returns the number as stored. The log is part of what is checked, since a value out of range is
 * reported once and not on each read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <set>
#include <string>

#include "platform/prefs/SettingsStore.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"

namespace cp {
namespace {

using test::TempDir;

TEST(PrefKeys, StarKeysOfDifferentLevelsAreDistinct) {
  EXPECT_EQ(keys::starsName(1), "Stars1");
  EXPECT_EQ(keys::starsName(7), "Stars7");
  EXPECT_EQ(keys::starsName(12), "Stars12");
  EXPECT_EQ(keys::starsName(30), "Stars30");

  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  // "Stars12" begins with "Stars1", so level 12 is written first and level 1 must still read as
  // absent. Then level 1 is written and must leave 12 alone.
  store.setInt(keys::starsName(12), 3);
  EXPECT_EQ(store.getInt(keys::starsName(1)), 0);
  EXPECT_FALSE(store.has(keys::starsName(1)));
  store.setInt(keys::starsName(1), 1);
  EXPECT_EQ(store.getInt(keys::starsName(12)), 3);
  EXPECT_EQ(store.getInt(keys::starsName(1)), 1);
}

TEST(PrefKeys, EveryFixedKeyHasOneNameAndADefaultItsReadersCanUse) {
  // One set serves both loops, so an int key and a float key cannot share a name either. The
  // second member of insert's result is false for a name already seen.
  std::set<std::string_view> names;
  for (const IntKey& key : keys::kFixedIntKeys) {
    SCOPED_TRACE(std::string(key.name));
    EXPECT_TRUE(names.insert(key.name).second);
    EXPECT_TRUE(key.allows(key.def));
    EXPECT_TRUE(keys::isReserved(key.name));
  }
  for (const FloatKey& key : keys::kFixedFloatKeys) {
    SCOPED_TRACE(std::string(key.name));
    EXPECT_TRUE(names.insert(key.name).second);
    EXPECT_TRUE(key.allows(key.def));
    EXPECT_TRUE(keys::isReserved(key.name));
  }
  EXPECT_TRUE(keys::isReserved("Stars1"));
  EXPECT_TRUE(keys::isReserved("Stars30"));
  // A level number has to follow the prefix, with nothing after it.
  EXPECT_FALSE(keys::isReserved("Stars"));
  EXPECT_FALSE(keys::isReserved("Stars1a"));
  EXPECT_FALSE(keys::isReserved("Sniper"));
  EXPECT_FALSE(keys::isReserved("currentcash"));  // keys are case-sensitive
}

// What a hand-edited or damaged save can hold: each reads as the key's default, with one line.
TEST(PrefKeys, AStoredValueOutsideTheKeysRangeReadsAsTheDefaultWithOneLogLine) {
  struct IntCase {
    IntKey key;
    int stored;
  };
  const IntCase intCases[] = {
      {keys::kGunSelected, INT_MIN},     {keys::kCurrentCash, -7200}, {keys::kGrenade, -1},
      {keys::kUnlockLevel, INT_MAX},     {keys::kPolicyStatus, 2},    {keys::kVsync, 7},
      {keys::kStars.named("Stars3"), 9}, {keys::kWindowWidth, 0},
  };
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  for (const IntCase& c : intCases) {
    SCOPED_TRACE(std::string(c.key.name));
    store.setInt(c.key.name, c.stored);
    // Taken after the write and before the reads, so the difference counts only what the two get
    // calls log.
    const std::size_t before = log.size();
    EXPECT_EQ(store.get(c.key), c.key.def);
    EXPECT_EQ(store.get(c.key), c.key.def);
    // An ASSERT, because the next check takes the last line to be the one just logged.
    ASSERT_EQ(log.size(), before + 1);  // once, though read twice
    EXPECT_NE(log.lines().back().find(std::to_string(c.stored)), std::string::npos);
    EXPECT_EQ(store.getInt(c.key.name), c.stored);  // kept as stored: nothing is rewritten
  }

  const float inf = std::numeric_limits<float>::infinity();
  // Each key comes twice, with a different bad value, and the second must log a line of its own:
  // having reported a key once does not silence it for the next bad value.
  for (const auto& [key, stored] :
       {std::pair{keys::kSenstivitySlider, inf}, std::pair{keys::kSenstivitySlider, -inf},
        std::pair{keys::kVolumeSlider, 1.5f}, std::pair{keys::kVolumeSlider, -0.25f}}) {
    SCOPED_TRACE(std::string(key.name) + " " + std::to_string(stored));
    store.setFloat(key.name, stored);
    const std::size_t before = log.size();
    EXPECT_EQ(store.get(key), key.def);
    EXPECT_EQ(store.get(key), key.def);
    EXPECT_EQ(log.size(), before + 1);
  }
  EXPECT_TRUE(log.contains(
      "SettingsStore: stored \"SenstivitySlider\" = inf is outside 0..1; reading 0 instead"));

  // A write within the range is read back, and a later bad value is reported again.
  store.set(keys::kGunSelected, 3);
  EXPECT_EQ(store.get(keys::kGunSelected), 3);
  // set lets -3 through; the range is applied on reading, where the default 0 comes back.
  store.set(keys::kGunSelected, -3);
  const std::size_t before = log.size();
  EXPECT_EQ(store.get(keys::kGunSelected), 0);
  EXPECT_EQ(log.size(), before + 1);
}

TEST(PrefKeys, AReaderCanAskForItsOwnDefault) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  // Nothing is stored yet, so the reader's own default answers. Once 4 is stored it wins over that
  // default. An absent value is an ordinary case and logs nothing, which the last check confirms.
  EXPECT_EQ(store.get(keys::kGunSelected.withDefault(1)), 1);
  EXPECT_EQ(store.get(keys::kVolumeSlider), 1.f);
  store.set(keys::kGunSelected, 4);
  EXPECT_EQ(store.get(keys::kGunSelected.withDefault(1)), 4);
  EXPECT_EQ(log.size(), 0u);
}

}  // namespace
}  // namespace cp
