// Writes that cannot reach the file: they are reported as failed, kept, retried, and said at close.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace cp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::allLines;
using test::linesWith;
using test::TempDir;

std::vector<std::string> unsavedKeys(const SettingsStore& store) {
  std::vector<std::string> keys;
  for (const auto& e : store.unsaved()) keys.push_back(e.key);
  return keys;
}

// Another program holding the write lock, as a second copy of the game mid-transaction would.
class LockHolder {
 public:
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
  // write. SQLite treats a second connection in the same process like another program. If the lock
  // is not obtained, held() stays false and there is nothing to release.
  explicit LockHolder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockHolder() {
    release();
    sqlite3_close(db_);
  }
  bool held() const { return held_; }
  void release() {
    // Nothing was written in the transaction, so committing only gives up the lock. Clearing held_
    // lets the destructor call this again without a second COMMIT.
    if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    held_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

TEST(SettingsStoreSaveFailure, ALockHeldPastTheTimeoutFailsTheWriteUntilTheNextOneSavesBoth) {
  TempDir dir;
  Log log;
  {
    SettingsStore store(dir.path(), log, 1h);  // only writes retry here
    ASSERT_TRUE(store.setInt("CurrentCash", 10));
    LockHolder other(store.file());
    ASSERT_TRUE(other.held());
    // The value is refused by the file but kept in memory, so this false means "not saved yet",
    // not "ignored".
    EXPECT_FALSE(store.setInt("CurrentCash", 20));
    EXPECT_FALSE(store.setInt("Grenade", 3));
    EXPECT_EQ(store.getInt("CurrentCash"), 20);  // the run goes on with what was written
    EXPECT_TRUE(store.saveFailing());
    EXPECT_EQ(store.saveProblem(), "another program is holding the save file");
    EXPECT_EQ(unsavedKeys(store), (std::vector<std::string>{"CurrentCash", "Grenade"}));
    // One line for the trouble, not one a write.
    EXPECT_EQ(linesWith(log, "could not save"), 1u) << allLines(log);
    // The single line names the write that first failed, with its value.
    EXPECT_EQ(linesWith(log, "\"CurrentCash\" = 20"), 1u) << allLines(log);

    other.release();
    // The first write after the lock is gone carries the two waiting values with it, so a true
    // result here means all three are stored.
    EXPECT_TRUE(store.setInt("UnlockLevel", 4));
    EXPECT_FALSE(store.saveFailing());
    EXPECT_EQ(store.saveProblem(), "");
    EXPECT_TRUE(store.unsaved().empty());
  }
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("CurrentCash"), 20);
  EXPECT_EQ(reopened.getInt("Grenade"), 3);
  EXPECT_EQ(reopened.getInt("UnlockLevel"), 4);
}

TEST(SettingsStoreSaveFailure, TheStoreRetriesOnItsOwnWithoutAnotherWrite) {
  TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log, 20ms);
  ASSERT_TRUE(store.setInt("CurrentCash", 10));
  {
    // The scope ends the lock right after the failed write, leaving the retry every 20 ms as the
    // only way for 99 to reach the file.
    LockHolder other(store.file());
    ASSERT_TRUE(other.held());
    EXPECT_FALSE(store.setInt("CurrentCash", 99));
  }
  // Polls for up to about five seconds (500 times 10 ms) and stops as soon as the retry succeeds,
  // so a slow machine does not fail the test.
  for (int i = 0; i < 500 && store.saveFailing(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(store.saveFailing());
  EXPECT_EQ(linesWith(log, "saved the 1 value that had failed to save"), 1u) << allLines(log);
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("CurrentCash"), 99);
}

TEST(SettingsStoreSaveFailure, WhatIsStillUnsavedAtCloseIsSaidWithItsValues) {
  TempDir dir;
  Log log;
  // Held in an optional so that the test can close the store at a chosen moment, while the lock
  // declared after it is still alive. With a retry interval of an hour, no background retry
  // interferes.
  std::optional<SettingsStore> store(std::in_place, dir.path(), log, 1h);
  LockHolder other(store->file());
  EXPECT_FALSE(store->setInt("CurrentCash", 250));
  EXPECT_FALSE(store->setFloat("VolumeSlider", 0.5f));
  EXPECT_FALSE(store->flush());
  store.reset();  // closes while the lock is still held
  EXPECT_EQ(linesWith(log, "2 values written in this run could not be saved to"), 1u)
      << allLines(log);
  // The closing line gives the reason and every lost value, so the log is enough to see what the
  // run would have saved.
  EXPECT_EQ(linesWith(log,
                      "(another program is holding the save file): \"CurrentCash\" = 250 "
                      "\"VolumeSlider\" = 0.5"),
            1u)
      << allLines(log);
}

}  // namespace
}  // namespace cp
