/*
 * Checks what a settings store does when its saved data is damaged, foreign, read-only, unreadable
 * or cannot be written because of a size limit. Most tests follow one pattern: prepare a folder on
 * disk, open a store on it, look at the values and the log, then open a second store to see what
 * really reached the file. Tests that change user, permissions or process limits do that work in a
 * child process, which hands back a text: empty means passed, a text starting with SKIP skips the
 * test, and other text fails it. Stores are closed by leaving a scope, so the place where a block
 * ends is part of many of these tests.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/ChildProcess.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace cp {
namespace {

namespace fs = std::filesystem;
using test::allLines;
using test::anyLineHas;
using test::readFile;
using test::runSql;
using test::TempDir;
using test::writeFile;
using namespace std::chrono_literals;

// Produces the same bytes on each run, because the generator starts from a fixed state and its
// unsigned arithmetic wraps by definition. A failure can therefore be repeated exactly. Two calls
// with different sizes share their beginning: garbage(5000) equals the first 5000 bytes of
// garbage(8192).
std::string garbage(std::size_t size) {
  std::string bytes;
  unsigned state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23 of the state, since the low bits of a generator of this kind repeat
    // after short periods.
    bytes += static_cast<char>(state >> 16);
  }
  return bytes;
}

// Files named settings.db.corrupt-<time>..., without their -wal and -shm companions.
std::vector<fs::path> asideFiles(const fs::path& dir) {
  // The companions are left out so that one database moved aside counts as one entry even when its
  // WAL went with it. Directory iteration has no defined order, so callers that compare several
  // results must sort them.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with("settings.db.corrupt-") && !companion) found.push_back(entry.path());
  }
  return found;
}

// One way to spoil a store. The make function receives the path where settings.db belongs and must
// leave the bad file there. Set withWal when it also writes a -wal file, or the test will not
// compare that file after the move.
struct BadFile {
  const char* name;
  std::function<void(const fs::path& db)> make;
  bool withWal = false;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter by name in
// failure messages, instead of dumping the raw bytes of the struct.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class NotAStore : public ::testing::TestWithParam<BadFile> {};

// Takes a copy of the bad bytes before a store touches them, lets a store open on the folder, and
// then compares the file moved aside with that copy. The second half opens the folder once more to
// prove that the replacement is an ordinary store.
TEST_P(NotAStore, IsMovedAsideUntouchedAndAFreshStoreStarts) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  // An ASSERT inside make returns from that lambda alone. This wrapper stops the test as well, so
  // it does not go on with a half-prepared file.
  ASSERT_NO_FATAL_FAILURE(GetParam().make(db));
  const std::string original = readFile(db);
  const std::string originalWal =
      GetParam().withWal ? readFile(fs::path(db.string() + "-wal")) : "";
  Log log;
  {
    // The scope closes this store before the folder is listed, so the checks below see the files
    // as a finished run leaves them.
    SettingsStore store(dir.path(), log);
    EXPECT_TRUE(store.persistent()) << allLines(log);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(store.getInt("CurrentCash"), 0);
    store.setInt("CurrentCash", 250);
  }
  const auto aside = asideFiles(dir.path());
  ASSERT_EQ(aside.size(), 1u) << allLines(log);
  // Compared whole but not printed: the bytes are binary.
  EXPECT_TRUE(readFile(aside[0]) == original) << "the file moved aside differs from the original";
  if (GetParam().withWal) {
    EXPECT_TRUE(readFile(fs::path(aside[0].string() + "-wal")) == originalWal)
        << "the WAL moved aside differs from the original";
  }
  // The log has to name both the old path and the new one, so that a reader of the log can find
  // the data again.
  EXPECT_TRUE(anyLineHas(log, {"not a readable settings store", "\"" + db.string() + "\"",
                               "\"" + aside[0].string() + "\"", "fresh store"}))
      << allLines(log);

  // The second opening must find the 250 written above, log nothing and move nothing. A count of 2
  // here would mean that the store had rejected the file it created itself.
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("CurrentCash"), 250);
  EXPECT_EQ(again.size(), 0u) << allLines(again);
  EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
}

// The cases run from bytes that are no database at all, through valid SQLite files with the wrong
// contents, to a real store with a damaged page. The last argument turns each name into part of
// the test name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, NotAStore,
    ::testing::Values(
        BadFile{"GarbageBytes", [](const fs::path& db) { writeFile(db, garbage(10000)); }},
        BadFile{"GarbageWithWal",
                [](const fs::path& db) {
                  writeFile(db, garbage(8192));
                  writeFile(fs::path(db.string() + "-wal"), garbage(5000));
                },
                true},
        BadFile{"ShortText", [](const fs::path& db) { writeFile(db, "CurrentCash=100\n"); }},
        BadFile{"OtherProgramsDatabase",
                [](const fs::path& db) {
                  runSql(db,
                         "CREATE TABLE scores(name TEXT, score INTEGER);"
                         "INSERT INTO scores VALUES('ann', 3)");
                }},
        BadFile{"SettingsTableOfAnotherShape",
                [](const fs::path& db) {
                  // The table has the expected name but just two columns, while the store's own
                  // rows carry a key, a type, a value and a checksum. Finding a table called
                  // settings is thus not enough to accept a file.
                  runSql(db,
                         "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT);"
                         "INSERT INTO settings VALUES('CurrentCash', 'lots')");
                }},
        BadFile{"DamagedStore",
                [](const fs::path& db) {
                  {
                    Log log;
                    SettingsStore store(db.parent_path(), log);
                    // Writes enough rows to make the file longer than three pages of 4096 bytes,
                    // which the assertion below confirms. The block then closes the store before
                    // its file is read back as raw bytes.
                    for (int i = 0; i < 2000; ++i) store.setInt("Key" + std::to_string(i), i);
                  }
                  std::string bytes = readFile(db);
                  ASSERT_GT(bytes.size(), 3 * 4096u);
                  // Scribble over the second page, where the table's root sits.
                  for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = '\x5a';
                  writeFile(db, bytes);
                }},
        BadFile{"EmptyFileBesideAWal",
                [](const fs::path& db) {
                  // SQLite accepts a file of zero length as a new, empty database, so it is the
                  // WAL beside it that makes this a bad store. The test then checks that the WAL's
                  // bytes survive the move.
                  writeFile(db, "");
                  writeFile(fs::path(db.string() + "-wal"), garbage(4000));
                },
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// Spoils the same path twice in quick succession, so names built from the time alone could clash.
// Both texts must still be found afterwards.
TEST(SettingsStoreRecovery, ASecondBadFileNeverOverwritesTheFirst) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  Log log;
  writeFile(db, "first bad file");
  { SettingsStore store(dir.path(), log); }
  // Replaces the fresh store that the first opening left at this path, which gives the second
  // opening a bad file of its own to move.
  writeFile(db, "second bad file");
  { SettingsStore store(dir.path(), log); }
  std::vector<std::string> contents;
  for (const fs::path& path : asideFiles(dir.path())) contents.push_back(readFile(path));
  // Sorted because the directory listing may return the two files in either order.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST(SettingsStoreRecovery, BadRowsAreSkippedByNameAndTheRestLoads) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  {
    Log log;
    SettingsStore store(dir.path(), log);
    store.setInt("CurrentCash", 300);
    store.setFloat("VolumeSlider", 0.5f);
  }
  runSql(db,
         "PRAGMA ignore_check_constraints = 1;"
         "INSERT INTO settings VALUES('HugeInt', 0, 99999999999, 0);"
         "INSERT INTO settings VALUES('TextInt', 0, 'twelve', 0);"
         "INSERT INTO settings VALUES('TextFloat', 1, x'00ff', 0);"
         "INSERT INTO settings VALUES('OddType', 7, 1, 0);"
         "UPDATE settings SET checksum = settings_checksum(key, type, value);");
  Log log;
  SettingsStore store(dir.path(), log);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.getInt("CurrentCash"), 300);
  EXPECT_EQ(store.getFloat("VolumeSlider"), 0.5f);
  for (const char* key : {"HugeInt", "TextInt", "TextFloat", "OddType"}) {
    EXPECT_FALSE(store.has(key)) << key;
    // A skipped key behaves like one that was never stored, so the caller's fallback of -7 comes
    // back.
    EXPECT_EQ(store.getInt(key, -7), -7) << key;
    EXPECT_TRUE(anyLineHas(log, {"ignoring stored key \"" + std::string(key) + "\""}))
        << key << "\n"
        << allLines(log);
  }
  // Four bad rows give exactly four lines, so the two good rows cause none. The check after it
  // shows that bad rows do not condemn the whole file.
  EXPECT_EQ(log.size(), 4u) << allLines(log);
  EXPECT_TRUE(asideFiles(dir.path()).empty());

  // A good write replaces the bad row for good.
  store.setInt("HugeInt", 5);
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("HugeInt"), 5);
  // Three lines remain because HugeInt is now valid, while TextInt, TextFloat and OddType are
  // still in the file. Skipping a row while loading does not delete it.
  EXPECT_EQ(again.size(), 3u) << allLines(again);
}

TEST(SettingsStoreRecovery, FolderThatCannotBeCreatedRunsFromMemory) {
  TempDir dir;
  // A plain file stands where a parent folder is needed, so creating the folder fails even for
  // root. That is why this test needs no child process and no change of user.
  writeFile(dir.path() / "plainfile", "x");
  const fs::path folder = dir.path() / "plainfile" / "coverpoint";
  Log log;
  SettingsStore store(folder, log);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(anyLineHas(
      log, {"cannot create the folder", "\"" + folder.string() + "\"", "running from memory only"}))
      << allLines(log);
  store.setInt("CurrentCash", 40);
  store.setFloat("VolumeSlider", 0.2f);
  EXPECT_EQ(store.getInt("CurrentCash"), 40);
  EXPECT_EQ(store.getFloat("VolumeSlider"), 0.2f);
  EXPECT_EQ(store.entries().size(), 2u);
  EXPECT_TRUE(anyLineHas(log, {"could not save \"CurrentCash\" = 40"})) << allLines(log);
}

// Root writes wherever it likes, so a child gives up root before trying a read-only folder.
std::string dropRootIn(const fs::path& owned) {
  if (geteuid() != 0) return "";
  constexpr uid_t kNobody = 65534;
  std::error_code ec;
  // Ownership is handed over while the process is still root. Without it the child could neither
  // change the modes of files made by the parent nor write to them later.
  for (const auto& entry : fs::recursive_directory_iterator(owned, ec)) {
    if (chown(entry.path().c_str(), kNobody, kNobody) != 0) return "chown failed";
  }
  // The recursive iterator visits what is inside the folder but not the folder itself.
  if (chown(owned.c_str(), kNobody, kNobody) != 0) return "chown failed";
  // The order matters: once setuid has succeeded, the process no longer has the right to change
  // its groups or its group id.
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    return "SKIP: cannot drop root";
  }
  return "";
}

// With folder set, the directory loses its write permission but settings.db keeps its own, so
// SQLite cannot create files beside the database. Otherwise the directory stays writable and the
// database file is locked.
struct ReadOnlyCase {
  const char* name;
  bool folder;  // else only the file is read-only
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnly, WritesAreLoggedAsFailedAndValuesStayReadable) {
  TempDir dir;
  const fs::path folder = dir.path() / "data";
  const bool readOnlyFolder = GetParam().folder;
  // Failures of EXPECT macros inside a child process would not reach the parent's test result. The
  // checks are therefore collected in a ChildChecks and travel back as the returned text.
  const std::string report = test::runInChild([&]() -> std::string {
    if (std::string dropped = dropRootIn(dir.path()); !dropped.empty()) return dropped;
    test::ChildChecks c;
    {
      Log log;
      SettingsStore store(folder, log);
      store.setInt("CurrentCash", 150);
      store.setFloat("VolumeSlider", 0.25f);
    }
    const fs::path locked = readOnlyFolder ? folder : folder / "settings.db";
    chmod(locked.c_str(), readOnlyFolder ? 0555 : 0444);
    // Some environments grant access whatever the mode bits say. The test could prove nothing
    // there, so it is skipped rather than failed.
    if (access(locked.c_str(), W_OK) == 0) return "SKIP: still writable after chmod";
    {
      Log log;
      SettingsStore store(folder, log);
      c.check(!store.persistent(), "store claims to be persistent");
      c.check(anyLineHas(log, {"cannot write", "running from memory only"}),
              "no memory-only line:\n" + allLines(log));
      c.check(store.getInt("CurrentCash") == 150, "stored int not readable");
      c.check(store.getFloat("VolumeSlider") == 0.25f, "stored float not readable");
      store.setInt("CurrentCash", 200);
      store.setFloat("SenstivitySlider", 0.5f);
      c.check(anyLineHas(log, {"could not save \"CurrentCash\" = 200", "kept in memory"}),
              "failed write not logged:\n" + allLines(log));
      // One line for the spell, not one a write.
      c.check(test::linesWith(log, "could not save") == 1,
              "the spell is not said once:\n" + allLines(log));
      // Both failed writes are kept, CurrentCash and SenstivitySlider, although the log has a line
      // for the first alone.
      c.check(store.unsaved().size() == 2, "the float write is not kept as unsaved");
      c.check(store.getInt("CurrentCash") == 200, "new value not readable in the same run");
      c.check(store.getFloat("SenstivitySlider") == 0.5f, "new float not readable");
    }
    // Must come after the block above has closed its store. With the permission restored earlier,
    // that store could still save its kept values while closing, and the check for 150 below would
    // fail.
    chmod(locked.c_str(), readOnlyFolder ? 0755 : 0644);
    Log log;
    SettingsStore store(folder, log);
    // The log said the write was not saved; it must not have been.
    c.check(store.getInt("CurrentCash") == 150, "file changed although the write failed");
    c.check(!store.has("SenstivitySlider"), "file gained a key although the write failed");
    c.check(asideFiles(folder).empty(), "a read-only store was taken for a bad file");
    return c.report();
  });
  // A skip has to be raised here in the parent, since GTEST_SKIP in the child would be lost with
  // that process.
  if (report.starts_with("SKIP")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnly,
                         ::testing::Values(ReadOnlyCase{"Folder", true},
                                           ReadOnlyCase{"File", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Differs from the read-only cases above in that no database exists yet, so there is nothing to
// read and nothing can be created.
TEST(SettingsStoreRecovery, EmptyReadOnlyFolderRunsFromMemory) {
  TempDir dir;
  const fs::path folder = dir.path() / "data";
  // Made by the parent before the child starts, so that dropRootIn finds it and hands it to the
  // child's user, who can then change its mode.
  fs::create_directory(folder);
  const std::string report = test::runInChild([&]() -> std::string {
    if (std::string dropped = dropRootIn(dir.path()); !dropped.empty()) return dropped;
    chmod(folder.c_str(), 0555);
    if (access(folder.c_str(), W_OK) == 0) return "SKIP: still writable after chmod";
    test::ChildChecks c;
    Log log;
    SettingsStore store(folder, log);
    c.check(!store.persistent(), "store claims to be persistent");
    c.check(anyLineHas(log, {"running from memory only"}), "no memory-only line");
    store.setInt("UnlockLevel", 3);
    c.check(store.getInt("UnlockLevel") == 3, "value not readable");
    c.check(anyLineHas(log, {"could not save \"UnlockLevel\" = 3"}), "failed write not logged");
    return c.report();
  });
  if (report.starts_with("SKIP")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

// The disk fills (here: the file-size limit is reached) while the game runs: the write fails
// loudly, the value stays readable, and writes succeed again once there is room.
TEST(SettingsStoreRecovery, FullDiskFailsTheWriteThenRecovers) {
  TempDir dir;
  const std::string report = test::runInChild([&]() -> std::string {
    test::ChildChecks c;
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that the store can report.
    signal(SIGXFSZ, SIG_IGN);
    Log log;
    {
      SettingsStore store(dir.path(), log);
      store.setInt("CurrentCash", 10);
      std::error_code ec;
      // The limit is set to the present length of the WAL. If that is N bytes, a frame appended at
      // offset N already lies beyond the limit and fails, while the existing contents stay usable.
      const auto walSize = fs::file_size(dir.path() / "settings.db-wal", ec);
      if (ec) return "no WAL file: " + ec.message();
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
      // the soft one again without special rights.
      const rlimit saved = limit;
      limit.rlim_cur = static_cast<rlim_t>(walSize);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "SKIP: cannot set the file-size limit";

      c.check(!store.setInt("CurrentCash", 20), "a failed write reported as saved");
      c.check(anyLineHas(log, {"could not save \"CurrentCash\" = 20", "settings.db"}),
              "failed write not logged:\n" + allLines(log));
      c.check(store.getInt("CurrentCash") == 20, "value not readable after a failed write");
      c.check(store.saveProblem().starts_with("the disk is full"),
              "reason: " + store.saveProblem());
      // The value 20 is still waiting to be written, so flush has to report failure even though
      // getInt returns it.
      c.check(!store.flush(), "flush claimed success on a full disk");

      setrlimit(RLIMIT_FSIZE, &saved);
      // Comparing the count of lines before and after shows that the two writes below succeed
      // without a new complaint, even though the log already holds the earlier failure.
      const std::size_t before = log.size();
      store.setInt("CurrentCash", 30);
      store.setInt("UnlockLevel", 2);
      c.check(log.size() == before, "write failed after room came back:\n" + allLines(log));
      c.check(!store.saveFailing(), "still failing once there was room");
    }
    // Opened after the first store has closed, so 30 and 2 come from disk and not from that
    // store's memory.
    SettingsStore reopened(dir.path(), log);
    c.check(reopened.getInt("CurrentCash") == 30, "write after recovery lost");
    c.check(reopened.getInt("UnlockLevel") == 2, "second write after recovery lost");
    return c.report();
  });
  if (report.starts_with("SKIP")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

// A save that cannot be written when the run opens it (here a folder made read-only, as a full
// disk or a lock would leave it) is opened again as writes are retried; what was kept in memory
// meanwhile is saved once it opens, by the store's own thread or at the latest as it closes.
TEST(SettingsStoreRecovery, ASaveThatCannotBeOpenedIsOpenedLaterAndGetsWhatWasKept) {
  // The first pass relies on the store's own thread to reopen the save. The second sets the retry
  // interval to an hour, far longer than the test runs, so the reopening has to happen in close.
  for (const bool atClose : {false, true}) {
    TempDir dir;
    const fs::path folder = dir.path() / "data";
    {
      Log log;
      SettingsStore store(folder, log);
      store.setInt("CurrentCash", 150);
    }
    const std::string report = test::runInChild([&]() -> std::string {
      if (std::string dropped = dropRootIn(dir.path()); !dropped.empty()) return dropped;
      test::ChildChecks c;
      chmod(folder.c_str(), 0555);
      if (access(folder.c_str(), W_OK) == 0) return "SKIP: still writable after chmod";
      {
        Log log;
        // Retried every 20 ms, or (atClose) only when the store closes.
        SettingsStore store(folder, log, atClose ? std::chrono::hours(1) : 20ms);
        c.check(!store.persistent(), "a read-only folder opened for writing");
        c.check(store.getInt("CurrentCash") == 150, "the save was not read meanwhile");
        store.setInt("CurrentCash", 160);
        store.setInt("Grenade", 2);
        chmod(folder.c_str(), 0755);
        if (!atClose) {
          // Polls for up to 300 times 10 ms, about 3 seconds, against a retry interval of 20 ms. A
          // slow machine gets plenty of time, while a normal run leaves the loop early.
          for (int i = 0; i < 300 && !store.persistent(); ++i) std::this_thread::sleep_for(10ms);
          c.check(store.persistent(), "the save was never opened again:\n" + allLines(log));
          c.check(!store.saveFailing(), "saving still fails once the save opened");
          c.check(store.setInt("UnlockLevel", 3), "a write after the late open failed");
        }
        // Closed explicitly so that its result can be checked, and before the log is searched: in
        // the atClose pass the line about the late save cannot appear until now.
        c.check(store.close(), "the close says values were lost:\n" + allLines(log));
        // The two values are CurrentCash and Grenade. UnlockLevel is not counted, because it was
        // written after the save had opened.
        c.check(test::linesWith(log, "after all and saved the 2 values kept in memory") == 1,
                "the late save is not said:\n" + allLines(log));
        c.check(test::linesWith(log, "could not be saved") == 0,
                "a loss is said:\n" + allLines(log));
      }
      Log log;
      SettingsStore store(folder, log);
      c.check(store.getInt("CurrentCash") == 160, "the kept value did not reach the file");
      c.check(store.getInt("Grenade") == 2, "the second kept value did not reach the file");
      // UnlockLevel is written in the first pass alone, so the check is passed over when atClose
      // is true.
      c.check(atClose || store.getInt("UnlockLevel") == 3, "the write after the open was lost");
      return c.report();
    });
    if (report.starts_with("SKIP")) GTEST_SKIP() << report;
    EXPECT_EQ(report, "") << (atClose ? "at close" : "by the store's thread");
  }
}

// A save whose file cannot be read at all is never written over from a run that started with
// none of its values.
TEST(SettingsStoreRecovery, AnUnreadableSaveIsNeverWrittenOverLater) {
  TempDir dir;
  const fs::path folder = dir.path() / "data";
  {
    Log log;
    SettingsStore store(folder, log);
    store.setInt("CurrentCash", 150);
  }
  const std::string report = test::runInChild([&]() -> std::string {
    if (std::string dropped = dropRootIn(dir.path()); !dropped.empty()) return dropped;
    test::ChildChecks c;
    const fs::path db = folder / "settings.db";
    // Takes away reading as well as writing, but only for the database file. The folder stays
    // writable, so the store could still create or replace files in it.
    chmod(db.c_str(), 0000);
    if (access(db.c_str(), R_OK) == 0) return "SKIP: still readable after chmod";
    {
      Log log;
      SettingsStore store(folder, log, 20ms);
      c.check(store.getInt("CurrentCash") == 0, "an unreadable file was read");
      store.setInt("CurrentCash", 5);
      chmod(db.c_str(), 0644);
      // Leaves room for about five retries at 20 ms, with the file readable again. The store must
      // still refuse to open it for writing, since its 5 was set without knowledge of the stored
      // 150.
      std::this_thread::sleep_for(100ms);
      c.check(!store.persistent(), "a save of unknown values was opened for writing");
    }
    // The first store has closed by now, so finding 150 shows that neither a retry nor the close
    // wrote the 5.
    Log log;
    SettingsStore store(folder, log);
    c.check(store.getInt("CurrentCash") == 150, "the player's save was written over");
    return c.report();
  });
  if (report.starts_with("SKIP")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

// In a folder that cannot be written, a WAL with no shared-memory file beside it is still read:
// a value acknowledged before the folder became read-only is there.
TEST(SettingsStoreRecovery, AReadOnlyFolderWithAWalAndNoShmFileReadsTheWal) {
  TempDir dir;
  const fs::path folder = dir.path() / "data";
  const std::string written = test::runInChild([&]() -> std::string {
    Log log;
    auto* store = new SettingsStore(folder, log, std::chrono::hours(1));
    store->setInt("CurrentCash", 150);
    store->setInt("UnlockLevel", 4);
    // Gone without closing, as a killed game goes: the values are in the WAL only.
    std::_Exit(0);
  });
  // The child leaves through _Exit and never returns a report, so an empty text is the expected
  // result.
  ASSERT_EQ(written, "");
  // Guards the premise of the test: with an empty WAL there would be no values left to recover
  // from it.
  ASSERT_GT(fs::file_size(folder / "settings.db-wal"), 0u);
  // SQLite normally rebuilds this file from the WAL, but it cannot create one in the folder once
  // the next child has made it read-only.
  fs::remove(folder / "settings.db-shm");
  const std::string report = test::runInChild([&]() -> std::string {
    if (std::string dropped = dropRootIn(dir.path()); !dropped.empty()) return dropped;
    test::ChildChecks c;
    chmod(folder.c_str(), 0555);
    if (access(folder.c_str(), W_OK) == 0) return "SKIP: still writable after chmod";
    Log log;
    SettingsStore store(folder, log);
    c.check(store.getInt("CurrentCash") == 150, "the WAL's value is missing:\n" + allLines(log));
    c.check(store.getInt("UnlockLevel") == 4, "the WAL's second value is missing");
    return c.report();
  });
  if (report.starts_with("SKIP")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

// Memory only for the whole run: the log says so once for the spell, not once a write.
TEST(SettingsStoreRecovery, MemoryOnlyWritesAreSaidOncePerSpell) {
  TempDir dir;
  writeFile(dir.path() / "plainfile", "x");
  Log log;
  SettingsStore store(dir.path() / "plainfile" / "coverpoint", log);
  // Six failed writes in all, five to CurrentCash and one to VolumeSlider, must give a single
  // line. Unsaved values are held by key, so repeated writes to CurrentCash count once and the
  // total is 2.
  for (int i = 0; i < 5; ++i) store.setInt("CurrentCash", i);
  store.setFloat("VolumeSlider", 0.5f);
  EXPECT_EQ(test::linesWith(log, "could not save"), 1u) << allLines(log);
  EXPECT_EQ(store.unsaved().size(), 2u);
}

// A store that only read folds no WAL back at close: with another program writing, it would wait
// on that program and say a checkpoint failed.
TEST(SettingsStoreRecovery, AStoreThatOnlyReadsNeverCheckpoints) {
  TempDir dir;
  {
    Log log;
    SettingsStore store(dir.path(), log);
    store.setInt("CurrentCash", 150);
  }
  Log writerLog;
  // Stays open for the rest of the test, so the reader is neither the first nor the last
  // connection to the database. Its own close comes at the end of the test, after the other
  // connection has released its lock.
  SettingsStore writer(dir.path(), writerLog, std::chrono::hours(1));
  ASSERT_TRUE(writer.setInt("Grenade", 1));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once without changing a row. In WAL mode readers
  // can go on, which lets the reader below open and see Grenade.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    Log log;
    SettingsStore reader(dir.path(), log);
    EXPECT_EQ(reader.getInt("Grenade"), 1);
    // Closed while the other connection still holds the lock. A checkpoint attempted here would
    // meet that lock, so the search of the log for the word shows whether one was tried and
    // reported.
    EXPECT_TRUE(reader.close());
    EXPECT_EQ(test::linesWith(log, "checkpoint"), 0u) << allLines(log);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

}  // namespace
}  // namespace cp
