/*
 * Drives the menus against a real SQLite settings file that is first locked, then altered to a
 * later format, and checks that the on-screen message names the cause of the failed saving and
 * clears after a successful retry.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "menus/MenuTestSupport.h"
#include "menus/SaveNotice.h"
#include "platform/ui/Slider.h"

namespace cp {
namespace {

TEST(SaveNotice, ShowsWhileWritesFailAndGoesOnceARetrySucceeds) {
  test::MenuGame g;
  g.open("MainMenu");
  EXPECT_FALSE(g.active("SaveNotice/Message"));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(g.settings().file().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the game's
  // own connection cannot write until the COMMIT below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  g.object("VolumeSlider").getComponent<Slider>()->setValue(0.3f);  // saved at once: fails
  g.frames(1);
  EXPECT_TRUE(g.active("SaveNotice/Message"));
  EXPECT_EQ(g.text("SaveNotice/Message"),
            "Progress is not being saved: another program is holding the save file");

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The retry has to come after the lock is released; the frame that follows lets the menu pick up
  // the result.
  EXPECT_TRUE(g.settings().flush());
  g.frames(1);
  EXPECT_FALSE(g.active("SaveNotice/Message"));
}

TEST(SaveNotice, ASaveThatCannotBeWrittenIsSaidOnEveryMenuFromTheStart) {
  // Declared outside the block so the folder outlives the first game, whose saved value leaves a
  // settings table to alter.
  test::TempDir save;
  {
    test::MenuGame g(save.path());
    g.settings().setInt("PowerUps", 1);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((save.path() / "settings.db").c_str(), &db), SQLITE_OK);
  // A later format: its own column after the three every format keeps.
  ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE settings ADD COLUMN changed; PRAGMA user_version = 7",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  // Opened only after the alteration, so this game meets the newer format from its start.
  test::MenuGame g(save.path());
  for (const char* scene : {"MainMenu", "LevelSelection", "ObjectSelection", "PlayerSelection"}) {
    SCOPED_TRACE(scene);
    g.open(scene);
    g.frames(1);
    ASSERT_TRUE(g.active("SaveNotice/Message"));
    EXPECT_EQ(
        g.text("SaveNotice/Message"),
        std::string(SaveNotice::kPrefix) + "the save file is from a newer version of the game");
  }
}

}  // namespace
}  // namespace cp
