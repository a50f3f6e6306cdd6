// Damage to a save that SQLite itself cannot see (a changed value, a renamed key), saves of other
// builds (older without checksums, newer with a format this one does not know).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/RowChecksum.h"
#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace cp {
namespace {

namespace fs = std::filesystem;
using test::allLines;
using test::linesWith;
using test::readFile;
using test::runSql;
using test::TempDir;
using test::writeFile;

// Runs one query on its own read-only connection and returns each result row as text, with the
// columns joined by single spaces and SQL NULL spelled "NULL". A file that does not open or a
// statement that does not prepare gives an empty list, so a broken query shows up as a mismatch
// against the rows a test expects.
std::vector<std::string> queryRows(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
  // SQLite functions belong to one connection, so settings_checksum() has to be registered here
  // before a statement that calls it is prepared.
  RowChecksum::registerOn(db);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row += (c ? " " : "") + std::string(text ? text : "NULL");
      }
      rows.push_back(row);
    }
  }
  // Finalizing comes before closing, because sqlite3_close refuses to close a connection that
  // still has a statement. After a failed prepare stmt is null, and finalizing null does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

TEST(SettingsStoreDamage, AChangedValueOrRenamedKeyIsAbsentLoggedOnceAndKeptAside) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  {
    // The inner scope closes this store before the raw SQL below edits its file.
    Log log;
    SettingsStore store(dir.path(), log);
    store.setInt("CurrentCash", 300);
    store.setInt("Grenade", 2);
    store.setFloat("VolumeSlider", 0.5f);
    store.setInt("UnlockLevel", 7);
  }
  // What a flipped bit does inside a row: the value or the key changes, the checksum does not.
  runSql(db,
         "UPDATE settings SET value = 900300 WHERE key = 'CurrentCash';"
         "UPDATE settings SET key = 'Grenadf' WHERE key = 'Grenade';"
         "UPDATE settings SET value = 0.75 WHERE key = 'VolumeSlider';");
  {
    Log log;
    SettingsStore store(dir.path(), log);
    EXPECT_TRUE(store.persistent());
    // The default of -1 tells an absent key apart both from the altered 900300 and from a plain
    // zero.
    EXPECT_EQ(store.getInt("CurrentCash", -1), -1);
    EXPECT_FALSE(store.has("Grenade"));
    // The checksum covers the key as well, so the value 2 under its new name is refused just as a
    // changed value is.
    EXPECT_FALSE(store.has("Grenadf"));
    EXPECT_EQ(store.getFloat("VolumeSlider", -1.f), -1.f);
    EXPECT_EQ(store.getInt("UnlockLevel"), 7);
    // One line per damaged row: CurrentCash, Grenadf and VolumeSlider. The total on the next line
    // shows that nothing else was logged.
    EXPECT_EQ(linesWith(log, "is damaged (its checksum does not match)"), 3u) << allLines(log);
    EXPECT_EQ(log.size(), 3u) << allLines(log);
  }
  // The rows set aside keep their contents exactly as found, damage included, so nothing is lost
  // by refusing them.
  EXPECT_EQ(queryRows(db, "SELECT key, value FROM damaged_settings ORDER BY key"),
            (std::vector<std::string>{"CurrentCash 900300", "Grenadf 2", "VolumeSlider 0.75"}));
  // The damaged rows have left the main table, which is why the next open finds nothing to report.
  EXPECT_EQ(queryRows(db, "SELECT key FROM settings"), std::vector<std::string>{"UnlockLevel"});

  Log again;
  {
    SettingsStore store(dir.path(), again);
    EXPECT_EQ(again.size(), 0u) << allLines(again);  // said once, not at every start
    // A key whose old row was set aside can be written again, and the new value must load like any
    // other.
    store.setInt("CurrentCash", 50);
  }
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("CurrentCash"), 50);
  EXPECT_EQ(again.size(), 0u) << allLines(again);
}

// Every row the game writes can be checked by any SQLite client with the same function.
TEST(SettingsStoreDamage, EveryWrittenRowCarriesItsChecksum) {
  TempDir dir;
  {
    Log log;
    SettingsStore store(dir.path(), log);
    store.setInt("CurrentCash", 1);
    store.setInt("CurrentCash", 2);
    store.setFloat("CurrentCash", 2.5f);  // the type is covered too
    store.setFloat("VolumeSlider", 0.25f);
  }
  // The comparison yields 1 where the stored checksum equals a freshly computed one. Three writes
  // to CurrentCash leave a single row, so its checksum must belong to the last value and type, not
  // to an earlier write.
  EXPECT_EQ(queryRows(dir.path() / "settings.db",
                      "SELECT key, checksum = settings_checksum(key, type, value) FROM settings "
                      "ORDER BY key"),
            (std::vector<std::string>{"CurrentCash 1", "VolumeSlider 1"}));
}

// A store shaped like a player's, then every kind of small damage a disk or a copy can do: no
// open may load a key that was not written or a value other than the one written.
TEST(SettingsStoreDamage, ByteFlipsAndTruncationsNeverLoadAChangedValue) {
  TempDir source;
  std::map<std::string, SettingsStore::Entry> written;
  {
    Log log;
    SettingsStore store(source.path(), log);
    for (int i = 0; i < 40; ++i) {
      const std::string key =
          i % 2 ? "Stars" + std::to_string(i) : "Gun Number " + std::to_string(i);
      store.setInt(key, i * 37);
    }
    store.setFloat("VolumeSlider", 0.625f);
    // The reference comes from the store's own entries, so type, int and float fields can all be
    // compared later without special cases.
    for (const SettingsStore::Entry& e : store.entries()) written[e.key] = e;
  }
  const std::string original = readFile(source.path() / "settings.db");
  // At least two pages of 4096 bytes, so that the flips reach past the first page and the cut to
  // 4096 bytes below really removes something.
  ASSERT_GE(original.size(), 8192u);

  std::vector<std::string> variants;
  // A third of the header's bytes and a spread over the rest, the table's page included.
  for (std::size_t at = 0; at < original.size(); at += at < 100 ? 3 : 97) {
    // Each variant has exactly one bit flipped, and the bit moves with the offset: offset 3 flips
    // bit 3, offset 102 flips bit 6. Beyond the header the step of 97 is odd, so the flips pass
    // through all eight bit positions.
    std::string bytes = original;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
    variants.push_back(std::move(bytes));
  }
  // Short cuts, as from a copy that stopped just before the end. The variant after the loop keeps
  // only the first 4096 bytes.
  for (std::size_t cut = 1; cut <= 8; ++cut) {
    variants.push_back(original.substr(0, original.size() - cut));
  }
  variants.push_back(original.substr(0, 4096));

  int changed = 0;
  int opened = 0;
  for (std::size_t v = 0; v < variants.size(); ++v) {
    // A new folder for each variant, so files left by one open cannot influence the next.
    TempDir dir;
    writeFile(dir.path() / "settings.db", variants[v]);
    Log log;
    SettingsStore store(dir.path(), log);
    opened += store.persistent();
    for (const SettingsStore::Entry& e : store.entries()) {
      // Only loaded entries are compared with what was written. A key that went missing is
      // acceptable here, while an unknown key or a different type or value is not.
      const auto it = written.find(e.key);
      const bool same = it != written.end() && it->second.type == e.type && it->second.i == e.i &&
                        it->second.f == e.f;
      if (!same) {
        ++changed;
        ADD_FAILURE() << "variant " << v << " loaded " << e.key << " = " << e.i << " / " << e.f;
      }
    }
  }
  EXPECT_EQ(changed, 0) << "of " << variants.size() << " damaged files";
  // Without this the test would also pass if the store turned down every variant and loaded
  // nothing.
  EXPECT_GT(opened, 0);
}

TEST(SettingsStoreDamage, AnOlderSaveWithoutChecksumsIsUpgradedInPlace) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  // The first format, as older builds wrote it.
  runSql(db,
         "PRAGMA application_id = 1129337684; PRAGMA user_version = 1; PRAGMA journal_mode = WAL;"
         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
         "value NOT NULL) WITHOUT ROWID;"
         "INSERT INTO settings VALUES ('CurrentCash', 0, 1200), ('SenstivitySlider', 1, 0.5),"
         "('Stars3', 0, 2);");
  {
    Log log;
    SettingsStore store(dir.path(), log);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getInt("CurrentCash"), 1200);
    EXPECT_EQ(store.getFloat("SenstivitySlider"), 0.5f);
    EXPECT_EQ(store.getInt("Stars3"), 2);
    // The upgrade is announced with a single line, and the reopening at the end must be silent, so
    // it happens only once.
    EXPECT_EQ(linesWith(log, "upgraded"), 1u) << allLines(log);
    EXPECT_EQ(log.size(), 1u) << allLines(log);
    store.setInt("Grenade", 1);
  }
  EXPECT_EQ(queryRows(db, "PRAGMA user_version"), std::vector<std::string>{"2"});
  // The four rows are the three old ones, which gained checksums in the upgrade, and Grenade,
  // written afterwards.
  EXPECT_EQ(queryRows(db,
                      "SELECT count(*) FROM settings "
                      "WHERE checksum IS settings_checksum(key, type, value)"),
            std::vector<std::string>{"4"});
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("CurrentCash"), 1200);
  EXPECT_EQ(reopened.getInt("Grenade"), 1);
  EXPECT_EQ(again.size(), 0u) << allLines(again);
}

TEST(SettingsStoreDamage, ASaveOfANewerFormatIsReadAndNeverWritten) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  {
    Log log;
    SettingsStore store(dir.path(), log);
    store.setInt("CurrentCash", 640);
  }
  // A later format: a column of its own after the three every format keeps.
  runSql(db, "ALTER TABLE settings ADD COLUMN changed INTEGER; PRAGMA user_version = 3");
  const std::string before = readFile(db);
  {
    Log log;
    SettingsStore store(dir.path(), log);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getInt("CurrentCash"), 640);
    EXPECT_EQ(linesWith(log,
                        "was written by a newer version of the game (save format 3; this "
                        "build knows up to 2); it is read and never written"),
              1u)
        << allLines(log);
    EXPECT_TRUE(store.saveFailing());
    EXPECT_EQ(store.saveProblem(), "the save file is from a newer version of the game");
    EXPECT_FALSE(store.setInt("CurrentCash", 10));
    EXPECT_EQ(store.getInt("CurrentCash"), 10);  // the run goes on with it
    ASSERT_EQ(store.unsaved().size(), 1u);
    EXPECT_EQ(store.unsaved()[0].key, "CurrentCash");
  }
  EXPECT_TRUE(readFile(db) == before) << "the newer save was written into";
}

// A flipped byte in the header's format number (user_version) is not a newer save: the tables
// say the file is of this build's format, so the number is set right and the save stays writable.
TEST(SettingsStoreDamage, ADamagedFormatNumberIsSetRightFromTheTables) {
  for (const int stored : {3, 0, -5, 1, 0x02000002, 66}) {
    TempDir dir;
    const fs::path db = dir.path() / "settings.db";
    {
      Log log;
      SettingsStore store(dir.path(), log);
      store.setInt("CurrentCash", 640);
    }
    runSql(db, "PRAGMA user_version = " + std::to_string(stored));
    {
      Log log;
      SettingsStore store(dir.path(), log);
      EXPECT_TRUE(store.persistent()) << stored << allLines(log);
      EXPECT_EQ(store.getInt("CurrentCash"), 640) << stored;
      EXPECT_TRUE(store.setInt("CurrentCash", 650)) << stored << allLines(log);
      EXPECT_EQ(linesWith(log, "(a damaged byte); set it right"), 1u) << stored << allLines(log);
      EXPECT_EQ(linesWith(log, "newer version"), 0u) << stored << allLines(log);
    }
    EXPECT_EQ(queryRows(db, "PRAGMA user_version"), std::vector<std::string>{"2"}) << stored;
    Log again;
    SettingsStore reopened(dir.path(), again);
    EXPECT_EQ(reopened.getInt("CurrentCash"), 650) << stored;
    EXPECT_EQ(again.size(), 0u) << stored << allLines(again);
  }
}

// A flipped byte in a key can leave its row out of the key order, where a search by key does not
// find it: the table is rebuilt from its rows, the damaged one kept aside, and the next open is
// clean.
TEST(SettingsStoreDamage, ARowOutOfKeyOrderIsMovedAsideAndTheTableRebuilt) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  {
    Log log;
    SettingsStore store(dir.path(), log);
    // Enough rows for several pages, so the table has levels a search goes down through.
    for (int i = 0; i < 400; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "Key%04d-padding-padding", i);
      store.setInt(key, i);
    }
  }
  std::string bytes = readFile(db);
  const std::string target = "Key0150-padding-padding";
  // The last copy is the row itself; earlier ones may be a page's divider.
  const auto at = bytes.rfind(target);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = '9';  // "Key9150-...": far past its neighbours
  writeFile(db, bytes);
  ASSERT_NE(queryRows(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"})
      << "the flip did not break the order; the fixture shows nothing";
  {
    Log log;
    SettingsStore store(dir.path(), log);
    EXPECT_TRUE(store.persistent()) << allLines(log);
    EXPECT_EQ(store.entries().size(), 399u);
    EXPECT_EQ(store.getInt("Key0151-padding-padding"), 151);
    EXPECT_FALSE(store.has("Key9150-padding-padding"));
    EXPECT_EQ(linesWith(log, "is damaged"), 1u) << allLines(log);
  }
  EXPECT_EQ(queryRows(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(queryRows(db, "SELECT key FROM damaged_settings"),
            std::vector<std::string>{"Key9150-padding-padding"});
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.entries().size(), 399u);
  EXPECT_EQ(again.size(), 0u) << "the damage is reported again:\n" << allLines(again);
}

// A trigger, a view or an index the game never makes could change what a write does (a trigger
// can delete the key just written): such a file is not a save to write into, and goes aside.
TEST(SettingsStoreDamage, ASaveWithSchemaObjectsOfItsOwnIsMovedAside) {
  struct Case {
    const char* what;
    const char* sql;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"trigger",
       "CREATE TRIGGER undo AFTER UPDATE ON settings BEGIN "
       "DELETE FROM settings WHERE key = 'A'; END",
       "trigger \"undo\""},
      {"view", "CREATE VIEW everything AS SELECT * FROM settings", "view \"everything\""},
      {"index", "CREATE INDEX by_value ON settings (value)", "index \"by_value\""},
      {"table", "CREATE TABLE notes (x)", "table \"notes\""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path db = dir.path() / "settings.db";
    {
      Log log;
      SettingsStore store(dir.path(), log);
      store.setInt("A", 1);
    }
    runSql(db, c.sql);
    Log log;
    {
      SettingsStore store(dir.path(), log);
      EXPECT_TRUE(store.persistent()) << c.what << allLines(log);
      EXPECT_EQ(linesWith(log, std::string("it holds a ") + c.named), 1u)
          << c.what << allLines(log);
      EXPECT_EQ(linesWith(log, "moved it aside"), 1u) << c.what << allLines(log);
      EXPECT_TRUE(store.setInt("A", 2));
      EXPECT_TRUE(store.setInt("A", 3));
    }
    Log again;
    SettingsStore reopened(dir.path(), again);
    EXPECT_EQ(reopened.getInt("A"), 3) << c.what << ": an acknowledged write was undone";
  }
}

// SQLite's own statistics, which an ANALYZE run by hand leaves, are no foreign object.
TEST(SettingsStoreDamage, TheStatisticsOfAnAnalyzeKeepTheSave) {
  TempDir dir;
  {
    Log log;
    SettingsStore store(dir.path(), log);
    store.setInt("A", 1);
  }
  runSql(dir.path() / "settings.db", "ANALYZE");
  Log log;
  SettingsStore store(dir.path(), log);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.getInt("A"), 1);
  EXPECT_EQ(log.size(), 0u) << allLines(log);
}

// Keys are bytes another program may have chosen: the log line that names a damaged one stays
// printable UTF-8.
TEST(SettingsStoreDamage, ADamagedKeyIsLoggedEscaped) {
  TempDir dir;
  const fs::path db = dir.path() / "settings.db";
  {
    Log log;
    SettingsStore store(dir.path(), log);
    store.setInt(std::string("K\xff\n\xc3", 4), 1);
  }
  runSql(db, "UPDATE settings SET checksum = checksum + 1");
  Log log;
  SettingsStore store(dir.path(), log);
  EXPECT_EQ(linesWith(log, "stored key \"K\\xff\\x0a\\xc3\" in"), 1u) << allLines(log);
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find_first_of(std::string("\xff\n", 2)), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace cp
