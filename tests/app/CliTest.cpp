#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace {

struct Result {
  // -1 when no pipe could be opened or the shell did not exit normally, so it never matches an
  // expected code.
  int code;
  std::string out;
};

// Runs the real program, as a player would, and collects stdout (stderr goes to stdout too
// when asked).
Result runCoverpoint(const std::string& env, bool withStderr, const std::string& args) {
  // The whole text goes through the shell: env must be in NAME=value form to act as a prefix, and
  // args may use quotes and substitutions but must quote spaces itself.
  const std::string cmd = env + " " + std::string(COVERPOINT_BINARY) + " " + args +
                          (withStderr ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (pipe && fgets(buf.data(), static_cast<int>(buf.size()), pipe)) out += buf.data();
  const int status = pipe ? pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

Result runCoverpoint(const std::string& args, bool withStderr = false) {
  return runCoverpoint("", withStderr, args);
}

TEST(Cli, WrongArgumentsGiveOneLineAndExitCode2) {
  // One byte over the longest key the store takes, so this tests the limit itself.
  const std::string longKey(cp::SettingsStore::kMaxKeyBytes + 1, 'k');
  for (const std::string& args : std::vector<std::string>{
           "--bogus", "--step 0", "--step abc", "--levels 3-1 --autoplay", "--levels 2",
           "prefs fly",
           // Numbers that are not numbers, and ranges beyond the level table.
           "--step nan", "--step inf", "--seconds -inf", "--levels 0 --autoplay",
           "--levels 31 --autoplay", "--levels 1-31 --autoplay", "--levels 1x --autoplay",
           "--levels -3 --autoplay", "--seed -1", "--seed 18446744073709551616", "--seed 1e3",
           // Keys and values the save must not take.
           "prefs set '' 1", "prefs set \"$(printf 'a\\377')\" 1", "prefs set " + longKey + " 1",
           "prefs set CurrentCash ' 5'", "prefs set CurrentCash '5 '",
           "prefs set VolumeSlider nan --float"}) {
    // With stderr merged in, the newline count below covers both streams: a usage text or a second
    // message would fail it.
    const Result r = runCoverpoint(args, true);
    EXPECT_EQ(r.code, 2) << args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
  }
}

TEST(Cli, HelpAndVersion) {
  EXPECT_EQ(runCoverpoint("--help").code, 0);
  const Result v = runCoverpoint("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.out.find("coverpoint"), std::string::npos);
}

TEST(Cli, PrefsSetGetListRoundTripThroughTheSaveFile) {
  cp::test::TempDir dir;
  const std::string d = "--data-dir " + dir.path().string() + " ";
  EXPECT_EQ(runCoverpoint(d + "prefs set CurrentCash 250").code, 0);
  EXPECT_EQ(runCoverpoint(d + "prefs set SenstivitySlider 0.5 --float").code, 0);
  // The refused value must also leave the stored one alone, which the get below shows by still
  // printing 250.
  EXPECT_EQ(runCoverpoint(d + "prefs set CurrentCash lots").code, 2);
  const Result get = runCoverpoint(d + "prefs get CurrentCash");
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "250\n");
  EXPECT_EQ(runCoverpoint(d + "prefs get Missing").code, 1);
  const Result list = runCoverpoint(d + "prefs list");
  ASSERT_EQ(list.code, 0);
  const auto j = nlohmann::json::parse(list.out);
  EXPECT_EQ(j["CurrentCash"], 250);
  // 0.5 has an exact binary form, so it survives the float store and the JSON text and can be
  // compared for equality.
  EXPECT_EQ(j["SenstivitySlider"], 0.5);
}

TEST(Cli, ABadDataFileStopsTheRunNamingTheFile) {
  cp::test::TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::copy(COVERPOINT_SOURCE_DATA, data, std::filesystem::copy_options::recursive);
  std::ofstream(data / "catalogue" / "guns.json") << "{";
  const Result r =
      runCoverpoint("COVERPOINT_DATA=" + data.string(), true,
                    "--headless --seconds 1 --data-dir " + (dir.path() / "save").string());
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("catalogue/guns.json"), std::string::npos) << r.out;
}

// A save that this build must not write into: made by a newer one.
void makeNewerSave(const std::filesystem::path& dir) {
  {
    cp::Log log;
    cp::SettingsStore store(dir, log);
    store.setInt("CurrentCash", 70);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
  // A later format keeps the three columns and adds its own.
  ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE settings ADD COLUMN changed; PRAGMA user_version = 9",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

TEST(Cli, PrefsSetExits4WithOneLineWhenTheValueDoesNotReachTheFile) {
  {
    cp::test::TempDir dir;
    makeNewerSave(dir.path());
    const Result r =
        runCoverpoint("--data-dir " + dir.path().string() + " prefs set CurrentCash 5", true);
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_NE(r.out.find("newer version of the game"), std::string::npos) << r.out;  // at open
    // The store's lines at open, then the command's one line, last.
    EXPECT_TRUE(r.out.ends_with("coverpoint: prefs set: \"CurrentCash\" was not saved to " +
                                (dir.path() / "settings.db").string() +
                                ": the save file is from a newer version of the game\n"))
        << r.out;
  }
  // Another program holds the write lock past the busy timeout.
  cp::test::TempDir dir;
  const std::string d = "--data-dir " + dir.path().string() + " ";
  ASSERT_EQ(runCoverpoint(d + "prefs set CurrentCash 1").code, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &db), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the child
  // process finds the file held for as long as this connection keeps the transaction open.
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Result held = runCoverpoint(d + "prefs set CurrentCash 2", true);
  // The transaction wrote nothing, so committing it only releases the lock.
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(held.code, 4) << held.out;
  // The full output is compared here, not just its end as above: a held lock adds no lines when
  // the store opens.
  EXPECT_EQ(held.out, "coverpoint: prefs set: \"CurrentCash\" was not saved to " +
                          (dir.path() / "settings.db").string() +
                          ": another program is holding the save file\n");
  // The earlier value shows that the failed set did not land later, once the lock was gone.
  EXPECT_EQ(runCoverpoint(d + "prefs get CurrentCash").out, "1\n");
}

// The lock is let go while the command runs: its write misses the file, and the last try as the
// store closes lands. The command says what the file holds at its end, not what the write found.
TEST(Cli, PrefsSetSaysWhatTheFileHoldsWhenItEnds) {
  cp::test::TempDir dir;
  const std::string d = "--data-dir " + dir.path().string() + " ";
  ASSERT_EQ(runCoverpoint(d + "prefs set CurrentCash 1").code, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([db] {
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  });
  const Result set = runCoverpoint(d + "prefs set CurrentCash 2", true);
  release.join();
  sqlite3_close(db);
  EXPECT_EQ(set.code, 0) << set.out;
  EXPECT_EQ(set.out.find("was not saved"), std::string::npos) << set.out;
  EXPECT_EQ(runCoverpoint(d + "prefs get CurrentCash").out, "2\n");
}

// A listing or a look-up where there is no save makes nothing on the disk.
TEST(Cli, PrefsReadsOfAMissingSaveCreateNothing) {
  cp::test::TempDir dir;
  const std::filesystem::path missing = dir.path() / "nowhere" / "coverpoint";
  const Result list = runCoverpoint("--data-dir " + missing.string() + " prefs list", true);
  EXPECT_EQ(list.code, 0) << list.out;
  EXPECT_EQ(list.out, "{}\n");
  const Result get = runCoverpoint("--data-dir " + missing.string() + " prefs get CurrentCash");
  EXPECT_EQ(get.code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
}

// A picture that cannot be written in full is an error, and leaves no part of itself behind: on a
// device that is always full, and on a disk that fills midway (a file-size limit of 512 bytes).
TEST(Cli, ALevelMapThatCannotBeWrittenFailsAndLeavesNoFile) {
  const Result full = runCoverpoint("levels map 30 /dev/full", true);
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.out, "coverpoint: levels map: cannot write /dev/full: No space left on device\n");

  cp::test::TempDir dir;
  const std::filesystem::path file = dir.path() / "map.png";
  const Result cut =
      runCoverpoint("trap '' XFSZ; ulimit -f 1;", true, "levels map 30 " + file.string());
  EXPECT_EQ(cut.code, 1) << cut.out;
  EXPECT_NE(cut.out.find("cannot write " + file.string() + ": File too large"), std::string::npos)
      << cut.out;
  EXPECT_FALSE(std::filesystem::exists(file)) << "a partial picture is left";
  // An older picture at the path is replaced whole or not at all: here, not at all.
  std::ofstream(file) << "old";
  EXPECT_EQ(
      runCoverpoint("trap '' XFSZ; ulimit -f 1;", true, "levels map 30 " + file.string()).code, 1);
  std::ifstream old(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "a partial picture is left beside it";
  EXPECT_EQ(runCoverpoint("levels map 30 " + file.string()).code, 0);
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST(Cli, PrefsListPrintsAKeyThatIsNotUtf8) {
  cp::test::TempDir dir;
  {
    cp::Log log;
    cp::SettingsStore store(dir.path(), log);
    // Written through the store because prefs set refuses such a key, as the wrong-argument cases
    // check.
    store.setInt("Cash\xff\xfe", 3);  // as an older build's prefs set could store it
    store.setInt("Grenade", 2);
  }
  const Result list = runCoverpoint("--data-dir " + dir.path().string() + " prefs list");
  ASSERT_EQ(list.code, 0) << list.out;
  // The parser throws on invalid UTF-8, so getting past this line proves the listing replaced or
  // escaped the raw bytes. The size of 2 then shows the odd key was still listed, not dropped.
  const auto j = nlohmann::json::parse(list.out);
  EXPECT_EQ(j.size(), 2u);
  EXPECT_EQ(j["Grenade"], 2);
}

TEST(Cli, TheStoresOpeningLinesAndUnsavedValuesOfARunReachStderr) {
  {
    // A file that is not a save: moved aside before the first frame, and said so.
    cp::test::TempDir dir;
    std::ofstream(dir.path() / "settings.db") << "not a save";
    // Zero seconds is enough, since the message comes from opening the store and not from play.
    const Result r =
        runCoverpoint("--headless --seconds 0 --data-dir " + dir.path().string(), true);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("moved it aside"), std::string::npos) << r.out;
  }
  cp::test::TempDir dir;
  makeNewerSave(dir.path());
  const auto script = dir.path() / "buy.txt";
  // The script's write is accepted during the run and only counted as unsaved at the end, so the
  // exit code is 4, the same as for prefs set, and the value is named with its key.
  std::ofstream(script) << "pref-int CurrentCash 5\n";
  const Result r = runCoverpoint(
      "--headless --script " + script.string() + " --data-dir " + dir.path().string(), true);
  EXPECT_EQ(r.code, 4) << r.out;
  EXPECT_NE(r.out.find("1 value written in this run could not be saved"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"CurrentCash\" = 5"), std::string::npos) << r.out;
}

TEST(Cli, ScriptLinesAndTimesHaveLimits) {
  cp::test::TempDir dir;
  const std::string d = " --data-dir " + dir.path().string();
  // /dev/zero never yields a newline or an end of file, so without a limit on line length the read
  // would not finish.
  const Result zero = runCoverpoint("--headless --script /dev/zero" + d, true);
  EXPECT_EQ(zero.code, 1);
  EXPECT_EQ(zero.out, "/dev/zero:1: the line is longer than 4096 bytes\n");
  struct Case {
    const char* line;
    const char* error;
  };
  // Each case breaks one rule: a number far out of range, a nan that no range comparison would
  // catch, and a count one above the largest allowed, 216000, which is 3600 s at 60 frames a
  // second.
  for (const Case& c : {Case{"wait 1e30", "SECONDS must lie between 0 and 3600"},
                        Case{"wait nan", "SECONDS must be a number"},
                        Case{"frames 216001", "N must lie between 0 and 216000"}}) {
    const auto script = dir.path() / "limits.txt";
    std::ofstream(script) << "frames 1\n" << c.line << "\n";
    const Result r = runCoverpoint("--headless --script " + script.string() + d, true);
    EXPECT_EQ(r.code, 1) << c.line;
    EXPECT_NE(r.out.find(script.string() + ":2: " + c.error), std::string::npos) << r.out;
  }
}

}  // namespace
