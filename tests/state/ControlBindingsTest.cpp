/*
 * Checks how key, mouse and pad bindings and the display settings are stored and read back. Each
 * test writes through a SettingsStore on a temporary folder, and a restart is played by opening a
 * second store there once the first has gone out of scope. Bad values are written with the raw
 * setters, and reads must then give the key's default.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "platform/prefs/SettingsStore.h"
#include "state/ControlBindings.h"
#include "state/PadBindings.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"

namespace cp {
namespace {

using keys::Action;
using keys::ControlBindings;
using test::TempDir;

TEST(ControlBindings, EveryInputHasOneNameAndTheDefaultsShareNone) {
  std::set<std::string_view> names;
  // The bound is inclusive, so the last input is covered. Each code must give a new name, and that
  // name must lead back to the same code.
  for (int i = 0; i <= keys::kLastInput; ++i) {
    const std::string_view name = keys::inputName(i);
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(keys::inputCode(name), i);
  }
  for (const char* kept : {"Escape", "Tab", "Return", "Up", "F1", "F11", "F12", "T", ""}) {
    EXPECT_FALSE(keys::inputCode(kept).has_value()) << kept;
  }
  EXPECT_TRUE(keys::inputName(keys::kLastInput + 1).empty());
  EXPECT_TRUE(keys::inputName(-1).empty());

  std::set<int> defaults;
  for (const IntKey& key : keys::kBindingKeys) {
    EXPECT_TRUE(defaults.insert(key.def).second) << key.name;
    EXPECT_TRUE(keys::isReserved(key.name)) << key.name;
  }
  // The folder is new and empty, so the store can only answer with defaults.
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  const ControlBindings now(store);
  const std::pair<Action, std::string_view> expected[] = {
      {Action::Fire, "Mouse Left"}, {Action::Zoom, "Mouse Right"}, {Action::Reload, "R"},
      {Action::Grenade, "G"},       {Action::Medic, "H"},          {Action::Confirm, "Space"},
      {Action::Pause, "P"}};
  for (const auto& [action, name] : expected) {
    EXPECT_EQ(keys::inputName(now.input(action)), name);
    EXPECT_EQ(now.actionOn(name), action);
  }
}

TEST(ControlBindings, BindingSwapsWithTheActionThereAndSurvivesARestart) {
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log);
    // Returns the action that was pushed off the key: Reload takes G from Grenade, and Grenade
    // gets Reload's old R.
    EXPECT_EQ(ControlBindings::bind(store, Action::Reload, *keys::inputCode("G")), Action::Grenade);
    // F was free, so nothing is displaced. Repeating the bind must not report Fire as displaced by
    // itself.
    EXPECT_EQ(ControlBindings::bind(store, Action::Fire, *keys::inputCode("F")), std::nullopt);
    EXPECT_EQ(ControlBindings::bind(store, Action::Fire, *keys::inputCode("F")), std::nullopt);
    store.set(keys::kInvertY, 1);
  }
  SettingsStore store(dir.path(), log);
  const ControlBindings now(store);
  EXPECT_EQ(keys::inputName(now.input(Action::Reload)), "G");
  EXPECT_EQ(keys::inputName(now.input(Action::Grenade)), "R");
  EXPECT_EQ(keys::inputName(now.input(Action::Fire)), "F");
  // Fire moved to a free key, so no swap took place and its old button is left without an action.
  EXPECT_EQ(now.actionOn("Mouse Left"), std::nullopt);
  EXPECT_EQ(store.get(keys::kInvertY), 1);

  ControlBindings::resetToDefaults(store);
  for (const IntKey& key : keys::kBindingKeys) EXPECT_EQ(store.get(key), key.def);
}

// A hand-edited or damaged save: the action is back on its default, said once however often read.
TEST(ControlBindings, ADamagedBindingFallsBackToItsDefaultWithOneLogLine) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  // One past the last input, one below zero, and a value far outside the range.
  const struct {
    Action action;
    int stored;
  } cases[] = {{Action::Reload, keys::kLastInput + 1}, {Action::Pause, -1}, {Action::Fire, 9999}};
  for (const auto& c : cases) {
    const IntKey& key = keys::bindingKey(c.action);
    SCOPED_TRACE(std::string(key.name));
    store.setInt(key.name, c.stored);
    // Taken after the damaged value is written, so only lines logged by reading are counted: two
    // reads may add just one.
    const std::size_t before = log.size();
    const ControlBindings now(store);
    EXPECT_EQ(now.input(c.action), key.def);
    EXPECT_EQ(now.input(c.action), key.def);
    EXPECT_EQ(log.size(), before + 1);
  }
  store.setFloat(keys::kBindingKeys[2].name, 3.5f);  // the wrong type
  EXPECT_EQ(ControlBindings(store).input(Action::Reload), keys::kBindingKeys[2].def);
  store.setInt(keys::kInvertY.name, 4);
  EXPECT_EQ(store.get(keys::kInvertY), 0);
  // Below the range, above it, and NaN, which compares false with every bound and so slips past a
  // check that only asks whether a value is too small or too large.
  for (const float damaged : {20.f, 200.f, std::numeric_limits<float>::quiet_NaN()}) {
    store.setFloat(keys::kFieldOfView.name, damaged);
    EXPECT_EQ(store.get(keys::kFieldOfView), 60.f) << damaged;
  }
}

// The pad's table beside the keys': its own names, defaults on separate buttons, swaps on a
// clash, survives a restart, and a damaged value reads as the default with one log line.
TEST(PadBindings, SwapsSurviveARestartAndADamagedButtonFallsBackOnce) {
  std::set<int> defaults;
  for (const IntKey& key : keys::kPadBindingKeys) {
    EXPECT_TRUE(defaults.insert(key.def).second) << key.name;
    EXPECT_TRUE(keys::isReserved(key.name)) << key.name;
  }
  EXPECT_FALSE(keys::padInputCode(keys::kPadCancel).has_value()) << "Back cancels, never binds";
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log);
    const keys::PadBindings now(store);
    EXPECT_EQ(keys::padInputName(now.input(Action::Fire)), "RT");
    EXPECT_EQ(now.actionOn("Start"), Action::Pause);
    // A was on Confirm, so Confirm is handed back and gets Fire's old RT, as the reopened store
    // shows below.
    EXPECT_EQ(keys::PadBindings::bind(store, Action::Fire, *keys::padInputCode("A")),
              Action::Confirm);
    // The keyboard's bindings are not the pad's.
    EXPECT_EQ(ControlBindings(store).input(Action::Fire), keys::kMouseLeft);
  }
  SettingsStore store(dir.path(), log);
  const keys::PadBindings now(store);
  EXPECT_EQ(keys::padInputName(now.input(Action::Fire)), "A");
  EXPECT_EQ(keys::padInputName(now.input(Action::Confirm)), "RT");

  // The reader was built before these writes and still sees them, so it looks at the store on each
  // call. Each new damaged value earns its own single log line.
  for (const int damaged : {keys::kLastPadInput + 1, -3, 1 << 20}) {
    store.setInt(keys::padBindingKey(Action::Zoom).name, damaged);
    const std::size_t before = log.size();
    EXPECT_EQ(keys::padInputName(now.input(Action::Zoom)), "LT") << damaged;
    EXPECT_EQ(keys::padInputName(now.input(Action::Zoom)), "LT") << damaged;
    EXPECT_EQ(log.size(), before + 1) << damaged;
  }
  keys::PadBindings::resetToDefaults(store);
  for (const IntKey& key : keys::kPadBindingKeys) EXPECT_EQ(store.get(key), key.def);
}

// The display and accessibility settings: what was chosen comes back after a restart, and a
// damaged or out-of-range value reads as the default.
TEST(DisplaySettings, SurviveARestartAndADamagedValueReadsAsTheDefault) {
  // Damaged values sit on either side of the allowed range. The UI scale appears twice, to test
  // 200 as too large and 99 as too small.
  const struct {
    const IntKey* key;
    int chosen;
    int damaged;
  } cases[] = {{&keys::kUiScale, 130, 200},         {&keys::kUiScale, 150, 99},
               {&keys::kColourBlindMarks, 1, 2},    {&keys::kCaptions, 1, -1},
               {&keys::kFullscreenWidth, 1024, -5}, {&keys::kFullscreenHeight, 768, 1 << 20}};
  // Shared by all cases, so the second UI scale case opens on the wrongly typed value left by the
  // first and must still store its choice.
  TempDir dir;
  Log log;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key->name));
    {
      SettingsStore store(dir.path(), log);
      store.set(*c.key, c.chosen);
    }
    {
      SettingsStore store(dir.path(), log);
      EXPECT_EQ(store.get(*c.key), c.chosen);
      // Written just before the store closes, so the next store meets the damage while loading, as
      // after a restart.
      store.setInt(c.key->name, c.damaged);
    }
    SettingsStore store(dir.path(), log);
    EXPECT_EQ(store.get(*c.key), c.key->def);
    store.setFloat(c.key->name, 1.f);  // the wrong type
    EXPECT_EQ(store.get(*c.key), c.key->def);
  }
}

}  // namespace
}  // namespace cp
