/*
 * Checks the store in normal use: values written through one SettingsStore must come back from
 * another opened on the same folder, with type, bits and key unchanged. Where the class alone
 * cannot show enough, tests read settings.db through SQLite directly, to see the table's plain
 * form and when rows move from the WAL into the main file. Many tests close the first store in an
 * inner scope before opening the second, so that the second reads from disk. The rest covers
 * defaults, type mix-ups, reads without allocation and the folder chosen from the environment.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/SettingsStore.h"
#include "support/CountingAllocator.h"
#include "support/TempDir.h"

namespace cp {
namespace {

using Type = SettingsStore::Entry::Type;
using test::TempDir;

// A line counts only if it contains every part, in any order. This lets the tests check the facts
// in a message without fixing its whole wording.
std::size_t linesContaining(const Log& log, const std::vector<std::string>& parts) {
  std::size_t n = 0;
  for (const std::string& line : log.lines()) {
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) ++n;
  }
  return n;
}

struct IntCase {
  const char* key;
  int value;
};
struct FloatCase {
  const char* key;
  float value;
};

// Both tables feed the write loops and expectAll, so a value added here is written, read back and
// counted without further changes. Keys must be unique across the two tables, because the test
// compares the number of entries with their combined size.
const std::vector<IntCase> kInts = {
    {"CurrentCash", 0},
    {"UnlockLevel", 29},
    {"Negative", -1},
    {"Min", std::numeric_limits<int>::min()},
    {"Max", std::numeric_limits<int>::max()},
};
const std::vector<FloatCase> kFloats = {
    {"VolumeSlider", 1.0f},
    {"SenstivitySlider", 0.5f},
    {"Third", 1.0f / 3.0f},
    {"NegativeHalf", -1.5f},
    {"MinusZero", -0.0f},
    {"Largest", std::numeric_limits<float>::max()},
    {"Lowest", std::numeric_limits<float>::lowest()},
    {"SmallestNormal", std::numeric_limits<float>::min()},
    {"Denormal", std::numeric_limits<float>::denorm_min()},
    {"Infinity", std::numeric_limits<float>::infinity()},
    {"MinusInfinity", -std::numeric_limits<float>::infinity()},
};

// Bit for bit: -0.0 must not come back as 0.0, nor a denormal as 0.
void expectSameFloat(float expected, float actual, const char* key) {
  // An ordinary comparison treats -0.0 and 0.0 as equal, so the bit patterns are compared and the
  // values are only printed.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(expected), std::bit_cast<std::uint32_t>(actual))
      << key << ": expected " << expected << ", got " << actual;
}

void expectAll(const SettingsStore& store) {
  // The default 12345 appears in neither table, so a missing key cannot pass for a stored value.
  for (const IntCase& c : kInts) EXPECT_EQ(store.getInt(c.key, 12345), c.value) << c.key;
  for (const FloatCase& c : kFloats)
    expectSameFloat(c.value, store.getFloat(c.key, 12345.f), c.key);
}

TEST(SettingsStore, ValuesSurviveClosingAndReopening) {
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log);
    // Written twice: the second write must replace the first, in memory and on disk.
    for (const IntCase& c : kInts) store.setInt(c.key, 777);
    for (const FloatCase& c : kFloats) store.setFloat(c.key, 777.f);
    for (const IntCase& c : kInts) store.setInt(c.key, c.value);
    for (const FloatCase& c : kFloats) store.setFloat(c.key, c.value);
    // This first check reads what the open store holds. The one after reopening reads what reached
    // the disk.
    expectAll(store);
  }
  SettingsStore reopened(dir.path(), log);
  EXPECT_TRUE(reopened.persistent());
  expectAll(reopened);
  // 5 ints and 11 floats make 16 entries, though each key was written twice.
  EXPECT_EQ(reopened.entries().size(), kInts.size() + kFloats.size());
  // The message after << is evaluated only when the check fails, and then the log has at least one
  // line, so front() is valid.
  EXPECT_EQ(log.size(), 0u) << log.lines().front();
}

TEST(SettingsStore, FileIsAPlainTypedSqliteTable) {
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log);
    EXPECT_EQ(store.file(), dir.path() / "settings.db");
    store.setInt("CurrentCash", 150);
    store.setFloat("VolumeSlider", 0.25f);
  }
  // Closing folds the WAL back: the file alone holds everything.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.db-wal"));
  sqlite3* db = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2((dir.path() / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
      SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // typeof() shows how SQLite stored the value: ints as integer and floats as real, so other tools
  // can read the table without knowing this class.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM settings ORDER BY key",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + " " +
                   reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + " " +
                   reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  // 0.25 has an exact binary form, so its text is the same after widening from float to SQLite's
  // double.
  EXPECT_EQ(rows, (std::vector<std::string>{"CurrentCash integer 150", "VolumeSlider real 0.25"}));
}

TEST(SettingsStore, FreshStoreGivesEachReadersDefault) {
  TempDir dir;
  Log log;
  // Three levels that do not exist yet, all of which opening the store has to create.
  const auto folder = dir.path() / "not" / "yet" / "there";
  SettingsStore store(folder, log);
  EXPECT_TRUE(store.persistent());
  // The file is there after opening, before any value is written.
  EXPECT_TRUE(std::filesystem::exists(folder / "settings.db"));
  EXPECT_EQ(store.getInt("CurrentCash"), 0);
  EXPECT_EQ(store.getInt("UnlockLevel"), 0);
  EXPECT_EQ(store.getFloat("VolumeSlider", 1.0f), 1.0f);
  EXPECT_EQ(store.getFloat("SenstivitySlider"), 0.0f);
  // The default belongs to the call and not to the key: the same kind of read gives 0 above and 1
  // here.
  EXPECT_EQ(store.getInt("GunSelected", 1), 1);
  EXPECT_FALSE(store.has("CurrentCash"));
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(log.size(), 0u);
}

TEST(SettingsStore, ReadWithTheOtherTypeGivesTheDefaultAndLogsOnce) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  store.setInt("CurrentCash", 500);
  store.setFloat("VolumeSlider", 0.25f);

  // No conversion takes place: 500 is not returned as 500.0, the caller's default is.
  EXPECT_EQ(store.getFloat("CurrentCash", 2.5f), 2.5f);
  EXPECT_EQ(store.getInt("VolumeSlider", 9), 9);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(linesContaining(log, {"\"CurrentCash\"", "stored as int", "read as float"}), 1u);
  EXPECT_EQ(linesContaining(log, {"\"VolumeSlider\"", "stored as float", "read as int"}), 1u);

  // A caller that reads every frame must not flood the log.
  for (int i = 0; i < 100; ++i) store.getFloat("CurrentCash", 2.5f);
  // Still two lines after a hundred more reads of the same mismatched key.
  EXPECT_EQ(log.size(), 2u);
  // The stored values themselves are untouched.
  EXPECT_EQ(store.getInt("CurrentCash"), 500);
  EXPECT_EQ(store.getFloat("VolumeSlider"), 0.25f);
}

TEST(SettingsStore, KeysAreDataNeverSql) {
  // Keys with quotes, SQL fragments, wildcards, a line break, non-ASCII letters and no characters
  // at all. One literal is split before "de" because those letters are hex digits and would
  // otherwise be read as part of the \xb6 escape.
  const std::vector<std::string> keys = {
      "'); DROP TABLE settings; --",
      "Robert'); DELETE FROM settings WHERE ('1'='1",
      "say \"hi\"",
      "it's",
      "semi;colon",
      "%_*?[]",
      "",
      "new\nline",
      "\xc3\xbcnic\xc3\xb6"
      "de",
      "Cash",
      "cash",  // keys are case-sensitive
  };
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log);
    store.setInt("CurrentCash", 42);
    // Each key gets its own number, its index plus 100, so two keys that were mixed up would show
    // as a wrong value.
    for (std::size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i) + 100);
    // Binding a null pointer as text gives SQL NULL in SQLite, which is not the empty string. This
    // write must land on the empty key, replacing the 106 it got in the loop.
    store.setInt(std::string_view{}, 99);  // no data pointer at all: still the empty key
  }
  SettingsStore store(dir.path(), log);
  EXPECT_EQ(store.getInt("CurrentCash"), 42);
  EXPECT_EQ(store.getInt(""), 99);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The empty key is checked above, since it now holds 99 and not its index plus 100.
    if (keys[i].empty()) continue;
    EXPECT_EQ(store.getInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
  }
  // The 11 listed keys and CurrentCash make 12. The null view added no entry of its own, and
  // "Cash" and "cash" stayed separate.
  EXPECT_EQ(store.entries().size(), keys.size() + 1);
  EXPECT_EQ(log.size(), 0u) << log.lines().front();
}

TEST(SettingsStore, EntriesListEveryKeyInOrderWithItsType) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  store.setInt("UnlockLevel", 4);
  store.setFloat("SenstivitySlider", 0.5f);
  store.setInt("CurrentCash", 120);
  // A second write to a key updates its entry and does not add another, hence three entries below.
  store.setInt("UnlockLevel", 5);

  const auto entries = store.entries();
  ASSERT_EQ(entries.size(), 3u);
  // The order is by key, not by time of writing: UnlockLevel was written first but comes last.
  EXPECT_EQ(entries[0].key, "CurrentCash");
  EXPECT_EQ(entries[0].type, Type::Int);
  EXPECT_EQ(entries[0].i, 120);
  EXPECT_EQ(entries[1].key, "SenstivitySlider");
  EXPECT_EQ(entries[1].type, Type::Float);
  EXPECT_EQ(entries[1].f, 0.5f);
  EXPECT_EQ(entries[2].key, "UnlockLevel");
  EXPECT_EQ(entries[2].i, 5);
}

TEST(SettingsStore, ReadsDoNotAllocate) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  store.setInt("CurrentCash", 1);
  store.setFloat("VolumeSlider", 1.f);
  // Built before the counter starts, so that only the reads themselves are measured.
  const std::string built = std::string("Stars") + "3";  // a key made at run time

  test::AllocationCounter counter;
  long sum = 0;
  for (int i = 0; i < 1000; ++i) {
    sum += store.getInt("CurrentCash") + store.getInt(built) + store.getInt("NeverWritten");
    // Each round adds 1 for CurrentCash and 1 for VolumeSlider, while the keys never written add
    // 0. A thousand rounds give the 2000 checked below, which also proves that the reads returned
    // real values. Hits, misses and has() are all covered.
    sum += static_cast<long>(store.getFloat("VolumeSlider")) + store.has("Grenade");
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(sum, 2000);
}

TEST(SettingsStore, NotANumberIsRefused) {
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log);
    store.setFloat("VolumeSlider", 0.75f);
    store.setFloat("VolumeSlider", std::numeric_limits<float>::quiet_NaN());
    // The refused write leaves the earlier value in place, and the reopening below shows that the
    // file kept it too.
    EXPECT_EQ(store.getFloat("VolumeSlider"), 0.75f);
    EXPECT_EQ(linesContaining(log, {"NaN", "\"VolumeSlider\""}), 1u);
  }
  SettingsStore store(dir.path(), log);
  EXPECT_EQ(store.getFloat("VolumeSlider"), 0.75f);
}

TEST(SettingsStore, WriteWithTheOtherTypeReplacesTheKey) {
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log);
    store.setInt("SenstivitySlider", 1);
    store.setFloat("SenstivitySlider", 0.5f);
    // Replacing the type is allowed but logged, because it may be a slip by the caller.
    EXPECT_EQ(linesContaining(log, {"\"SenstivitySlider\"", "from int to float"}), 1u);
  }
  SettingsStore store(dir.path(), log);
  EXPECT_EQ(store.getFloat("SenstivitySlider"), 0.5f);
  // The new type was stored along with the value, so it survives reopening.
  EXPECT_EQ(store.entries().at(0).type, Type::Float);
}

// Counts the rows that have reached the database file itself, leaving the WAL out.
std::optional<int> rowsInMainFile(const std::filesystem::path& file) {
  // Empty if the file cannot be opened or the count cannot run, for instance while the table has
  // not yet reached the main file. Each call opens a new connection, so no pages cached by an
  // earlier call hide progress.
  sqlite3* db = nullptr;
  // With immutable=1 SQLite takes the file as unchanging and reads it without locks and without
  // looking at the WAL, which is what limits the count to the main file. The parameter works only
  // in a URI name, hence SQLITE_OPEN_URI.
  const std::string uri = "file:" + file.string() + "?immutable=1";
  std::optional<int> rows;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      rows = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

TEST(SettingsStore, AFewWritesReachTheFileWithoutWaitingForClose) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  constexpr int kWrites = 10;  // far below what starts a checkpoint at once
  for (int i = 0; i < kWrites; ++i) store.setInt("Key" + std::to_string(i), i);

  int folded = 0;
  // The steady clock is not moved by changes to the system time. The 20 seconds are only an upper
  // limit, as the loop ends once all rows are counted.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (folded < kWrites && std::chrono::steady_clock::now() < deadline) {
    // An unreadable file counts as zero rows, so the loop simply tries again.
    folded = rowsInMainFile(store.file()).value_or(0);
    if (folded < kWrites) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(folded, kWrites);
}

TEST(SettingsStore, CheckpointsRunWhileTheStoreIsOpen) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  // Far more writes than in the test above, each to a key of its own, so the row count equals the
  // number of writes that reached the file.
  constexpr int kWrites = 5000;
  for (int i = 0; i < kWrites; ++i) store.setInt("Key" + std::to_string(i), i);

  // No write waited for a checkpoint, so they land a little later, from the store's own thread:
  // all of them, although the last writes came while a checkpoint was already under way.
  int folded = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (folded < kWrites && std::chrono::steady_clock::now() < deadline) {
    folded = rowsInMainFile(store.file()).value_or(0);
    if (folded < kWrites) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The store is still open here, so closing it cannot be what moved the rows.
  EXPECT_EQ(folded, kWrites);
  EXPECT_EQ(log.size(), 0u) << log.lines().front();
}

// Puts one environment variable back when the scope ends, even if the test stops early. The value
// is copied, because the pointer from getenv may become invalid once the variable is changed. An
// empty optional means the variable was not set, which differs from set but empty. The name is
// kept as a bare pointer, so it has to outlive the guard, as a string literal does.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~EnvironmentGuard() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(SettingsStore, DefaultDirectoryFollowsXdgDataHome) {
  // Both guards stand before the first setenv, so they record the real values and not the test's.
  EnvironmentGuard xdg("XDG_DATA_HOME");
  EnvironmentGuard home("HOME");
  // A fixed home folder makes the fallback path predictable on any machine.
  setenv("HOME", "/home/player", 1);

  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  // With an absolute XDG_DATA_HOME the home folder plays no part. Only the subfolder "coverpoint"
  // is added.
  EXPECT_EQ(SettingsStore::defaultDirectory(), std::filesystem::path("/data/xdg/coverpoint"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SettingsStore::defaultDirectory(),
            std::filesystem::path("/home/player/.local/share/coverpoint"));
  // The XDG rules: an empty or relative value counts as unset.
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(SettingsStore::defaultDirectory(),
            std::filesystem::path("/home/player/.local/share/coverpoint"));
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  EXPECT_EQ(SettingsStore::defaultDirectory(),
            std::filesystem::path("/home/player/.local/share/coverpoint"));
}

}  // namespace
}  // namespace cp
