#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/JsonOut.h"
#include "menus/ProgramRun.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SettingsStore.h"
#include "support/TempDir.h"

namespace cp::app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// What one run of the program left behind. The code starts at -1, so an Outcome that was never
// filled in cannot pass for a success.
struct Outcome {
  int code = -1;
  std::vector<std::string> out;  // stdout, a line each
  std::string err;
};

// The real program, as a player runs it, on saves and files in a folder of the test's own.
struct Replays : ::testing::Test {
  cp::test::TempDir dir;

  // Takes the arguments by value because the program's path is put in front of them. Each run in a
  // test uses the same out.txt and err.txt, so their text is copied into the Outcome before
  // another run can replace it.
  Outcome run(std::vector<std::string> args) {
    args.insert(args.begin(), COVERPOINT_BINARY);
    Outcome r;
    r.code = cp::test::runProgram(args, dir.path() / "out.txt", dir.path() / "err.txt");
    std::istringstream out(cp::test::readAll(dir.path() / "out.txt"));
    for (std::string line; std::getline(out, line);) r.out.push_back(line);
    r.err = cp::test::readAll(dir.path() / "err.txt");
    return r;
  }
  // With no text this only builds the path and leaves the disk alone, which is why
  // file("level1.rec") can name a finished recording without emptying it. With text, the stream is
  // a temporary that closes at the end of its statement, so the content is on disk before the
  // program starts.
  std::string file(const std::string& name, const std::string& text = {}) {
    const fs::path p = dir.path() / name;
    if (!text.empty()) std::ofstream(p) << text;
    return p.string();
  }
  // One folder for the whole test, so what an earlier run saved there, such as cash set through
  // prefs, is what the next recorded run starts from.
  std::string save() { return (dir.path() / "save").string(); }

  // Records the run of `args` into `name`; returns the run.
  Outcome record(const std::string& name, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--data-dir", save(), "--record", file(name)});
    return run(args);
  }

  // Index i in the result is line i + 1 in the program's messages, which count from 1.
  static std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string l; std::getline(in, l);) all.push_back(l);
    return all;
  }
  // Replaces the whole file. Every entry gets its own newline, so line numbers in the file still
  // follow the positions in the vector.
  static void write(const std::string& path, const std::vector<std::string>& all) {
    std::ofstream out(path);
    for (const auto& l : all) out << l << '\n';
  }
  // A plain text search for the quoted word followed directly by a colon. It finds a key at any
  // depth but not a string value, and it relies on the recording having no space before the colon.
  static bool holds(const std::vector<std::string>& all, const std::string& kind) {
    for (const auto& l : all) {
      if (l.find("\"" + kind + "\":") != std::string::npos) return true;
    }
    return false;
  }
};

// Field by field, so a difference names the field.
void expectSameState(const json& replayed, const json& recorded) {
  // A failed ASSERT leaves only this helper, not the test that called it. Both sides need a
  // "state" key before the loop may index them.
  ASSERT_TRUE(recorded.contains("state"));
  ASSERT_TRUE(replayed.contains("state"));
  for (const auto& [key, value] : recorded["state"].items()) {
    // A field missing from the replay reads as null here, so it is reported under its own name
    // instead of throwing.
    EXPECT_EQ(replayed["state"].value(key, json()), value) << key;
  }
  // The loop walks the recorded fields only; the sizes show up a field that the replay has in
  // excess.
  EXPECT_EQ(replayed["state"].size(), recorded["state"].size());
}

// Uses each kind of input the test looks for in the recording: aiming, pressing, releasing,
// clicking, sliding and touching. Autoplay then finishes the level, and the closing print gives
// the state that the replay has to reach.
constexpr const char* kLevelOne =
    "to-mission 1\n"
    "wait 1\n"
    "click OnClickObjectivePanelOk\n"
    "wait 2\n"
    "aim Enemy_01_0_0 head\n"
    "press OnFireDown\n"
    "wait 0.5\n"
    "release OnFireUp\n"
    "click OnClickZoom\n"
    "aim Enemy_01_0_1\n"
    "press OnFireDown\n"
    "wait 1\n"
    "release OnFireUp\n"
    "click OnClickZoom\n"
    "click OnClickReload\n"
    "touch-move 12.5\n"
    "slide SenstivitySlider 0.7\n"
    "autoplay\n"
    "wait 3\n"
    "print state\n";

TEST_F(Replays, AScriptedMissionReplaysHeadlessToTheStateItEndedIn) {
  const Outcome recorded = record("level1.rec", {"--script", file("level1.script", kLevelOne)});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  ASSERT_FALSE(recorded.out.empty());
  // The print is the script's last command, so its line is the last one on stdout. The check above
  // makes sure there is a line to take.
  const json printed = json::parse(recorded.out.back());
  EXPECT_EQ(printed["state"]["gameState"], "LevelCleared");
  const auto rec = lines(file("level1.rec"));
  for (const char* kind : {"look", "press", "release", "click", "slide", "touch"}) {
    EXPECT_TRUE(holds(rec, kind)) << "the recording has no " << kind;
  }

  // Nothing but the file is passed: the recording itself supplies what the run needs, and options
  // such as the save folder are refused beside --replay.
  const Outcome replayed = run({"--replay", file("level1.rec")});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  ASSERT_EQ(replayed.out.size(), 1u) << "the replay prints the final state and nothing else";
  EXPECT_EQ(replayed.out[0], recorded.out.back());
  expectSameState(json::parse(replayed.out[0]), printed);
}

// Recording only watches: the run makes its services, ads and all, in the same order either way,
// so it plays the same with and without --record (and its replay has nothing to imitate).
TEST_F(Replays, RecordingARunChangesNothingInIt) {
  const std::string script = file("level1.script", kLevelOne);
  const Outcome recorded = record("same.rec", {"--script", script});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  fs::remove_all(save());
  const Outcome plain = run({"--script", script, "--headless", "--data-dir", save()});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(plain.out, recorded.out);
  EXPECT_EQ(plain.err, recorded.err);
}

TEST_F(Replays, ABotRunReplaysOnTheSaveItStartedFrom) {
  // A save with money to spend: the bot buys the best gun, which the replay's save must allow.
  ASSERT_EQ(run({"prefs", "set", "CurrentCash", "5000", "--data-dir", save()}).code, 0);
  const Outcome recorded = record("bot.rec", {"--autoplay", "--levels", "1-2"});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const auto rec = lines(file("bot.rec"));
  ASSERT_FALSE(rec.empty());
  // The header keeps the save as it was when the recording began, so it must still show 5000 even
  // though the bot may spend cash during the run.
  EXPECT_EQ(json::parse(rec.front())["replay"]["save"]["CurrentCash"], 5000);
  const json end = json::parse(rec.back())["end"];
  // The levels 1-2 are played in order, so the end line belongs to level 2.
  EXPECT_EQ(end["state"]["LevelNo"], 2);
  EXPECT_EQ(end["state"]["gameState"], "LevelCleared");

  const Outcome replayed = run({"--replay", file("bot.rec")});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  ASSERT_EQ(replayed.out.size(), 1u);
  // The helper looks under a "state" key, so the bare state from the end line is wrapped in an
  // object again.
  expectSameState(json::parse(replayed.out[0]), {{"state", end["state"]}});
}

// A level the save has not opened: the bot enters it directly rather than through the menus,
// and the recording keeps that too.
TEST_F(Replays, ABotRunIntoALevelNotYetOpenReplays) {
  // Nothing has been played on this save folder yet, so level 3 is still closed to the menus.
  const Outcome recorded = record("locked.rec", {"--autoplay", "--levels", "3"});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const auto rec = lines(file("locked.rec"));
  EXPECT_TRUE(holds(rec, "enter"));
  const Outcome replayed = run({"--replay", file("locked.rec")});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  ASSERT_EQ(replayed.out.size(), 1u);
  expectSameState(json::parse(replayed.out[0]),
                  {{"state", json::parse(rec.back())["end"]["state"]}});
}

// The viewer's closing and watching of ads are inputs too: a revival paid by a watched video
// replays, and without the recorded watching the replay ends elsewhere.
TEST_F(Replays, WatchingAndClosingAdsAreRecorded) {
  const char* script =
      "wait 3.5\nto-mission 1\nclick OnClickObjectivePanelOk\nframes 2\nad-close\nframes 3\n"
      "kill Player0\nframes 1\nclick OnClickWatchVideo\nframes 2\nad-reward\nframes 3\n"
      "ad-close\nframes 3\nwait 3\nprint state\n";
  const Outcome recorded = record("ads.rec", {"--script", file("ads.script", script)});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const json printed = json::parse(recorded.out.back());
  EXPECT_EQ(printed["state"]["_playerKilled"], false) << "the watched video revived the player";
  const Outcome replayed = run({"--replay", file("ads.rec")});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  ASSERT_EQ(replayed.out.size(), 1u);
  expectSameState(json::parse(replayed.out[0]), printed);

  auto all = lines(file("ads.rec"));
  std::erase_if(
      all, [](const std::string& l) { return l.find(R"("ad":"reward")") != std::string::npos; });
  write(file("ads.rec"), all);
  // Without the reward the player stays dead: the next second's checksum parts from the record.
  const Outcome unwatched = run({"--replay", file("ads.rec")});
  EXPECT_EQ(unwatched.code, 1);
  EXPECT_TRUE(unwatched.out.empty());
  EXPECT_NE(unwatched.err.find("the game's state differs from the recorded one"), std::string::npos)
      << unwatched.err;
}

TEST_F(Replays, AReplayNeverTouchesThePlayersSave) {
  ASSERT_EQ(record("short.rec", {"--seconds", "1"}).code, 0);
  // This folder is named but not created, so its existence after the replay means that the program
  // made it.
  const fs::path home = dir.path() / "home";
  // The child process inherits these variables. Both are set because a default data folder may be
  // taken from either one, and the final 1 replaces a value that is already there.
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  const Outcome replayed = run({"--replay", file("short.rec")});
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_FALSE(fs::exists(home)) << "the default save folder was opened";
}

// One recording, damaged in each way a file can be; every one stops with exit code 1 and names
// the line at fault, before anything is played.
TEST_F(Replays, ADamagedRecordingNamesItsLine) {
  const char* script =
      "to-mission 1\nclick OnClickObjectivePanelOk\npress OnFireDown\nwait 1\nrelease OnFireUp\n"
      "kill Enemy_01_0_0\nprint state\n";
  ASSERT_EQ(record("good.rec", {"--script", file("s.script", script)}).code, 0);
  const auto good = lines(file("good.rec"));
  ASSERT_GE(good.size(), 5u);
  const std::string last = std::to_string(good.size());

  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"not JSON", [](auto& l) { l[2] = "{\"frame\":3,"; }, ":3: not valid JSON: "},
      {"an unknown input", [](auto& l) { l[1] = R"({"frame":5,"jump":{"height":2}})"; },
       ":2: holds an unknown input \"jump\""},
      {"frames going back", [](auto& l) { l[2] = R"({"frame":0,"pointer":[1.0,2.0]})"; },
       ":3: frame: 0 comes before frame"},
      {"a field of the wrong type",
       [](auto& l) {
         l[1] = R"({"frame":183,"click":{"handler":"OnClickPlay","path":"P","n":"one"}})";
       },
       ":2: click.n: must be a whole number, got \"one\""},
      {"a float that is not one",
       [](auto& l) { l[1] = R"({"frame":183,"look":{"path":"P","n":0,"delta":[1.0,"far"]}})"; },
       ":2: look.delta[1]: must be a float, got \"far\""},
      {"a misspelt field",
       [](auto& l) {
         l[1] = R"({"frame":183,"click":{"handler":"OnClickPlay","path":"P","n":0,"ragr":1}})";
       },
       ":2: click.ragr: is not a known field"},
      {"no header", [](auto& l) { l.erase(l.begin()); }, ":1: not a recording"},
      {"no end line", [](auto& l) { l.pop_back(); },
       ":" + last + ": the recording stops without its end line"},
      {"a line after the end", [](auto& l) { l.push_back(l[1]); },
       ":" + std::to_string(good.size() + 1) + ": comes after the end line"},
  };
  for (const Case& c : cases) {
    auto damaged = good;
    c.damage(damaged);
    const std::string path = file("damaged.rec");
    write(path, damaged);
    const Outcome r = run({"--replay", path});
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_TRUE(r.out.empty()) << c.what << ": nothing is played from a damaged file";
    EXPECT_NE(r.err.find(path + c.expected), std::string::npos) << c.what << ": " << r.err;
  }
}

// Files that would have a replay read or play without end: each is refused with its line before
// a frame is played, and the message quotes no more than a short piece of the file.
TEST_F(Replays, ARecordingBeyondTheLimitsIsRefusedBeforePlaying) {
  ASSERT_EQ(record("b.rec", {"--seconds", "0.2"}).code, 0);
  const auto good = lines(file("b.rec"));
  ASSERT_GE(good.size(), 2u);
  const std::string header = good.front();
  const auto end = [](const std::string& frame) {
    return R"({"end":{"frame":)" + frame + R"(,"state":{}}})";
  };
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const std::string longLine = "{\"frame\":1,\"pointer\":[\"" + std::string(3 << 20, 'x') + "\"]}";
  const std::vector<Case> cases = {
      {"a line with no end", header + "\n" + std::string(3 << 20, 'x'),
       ":2: the line is longer than 1048576 bytes"},
      {"a huge line", header + "\n" + longLine + "\n" + end("2") + "\n",
       ":2: the line is longer than 1048576 bytes"},
      {"an end frame past the longest replay", header + "\n" + end("9223372036854775807") + "\n",
       ":2: end.frame: must be between 0 and 5184000"},
      {"an input frame past the longest replay",
       header + "\n" + R"({"frame":1000000000000,"pointer":[1.0,2.0]})" + "\n" + end("1") + "\n",
       ":2: frame: must be between 0 and 5184000"},
      {"a gap between inputs longer than a script may wait",
       header + "\n" + R"({"frame":216001,"pointer":[1.0,2.0]})" + "\n" + end("216001") + "\n",
       ":2: frame: 216001 is more than 216000 frames after frame 0 before it"},
      {"a gap before the end", header + "\n" + end("500000") + "\n",
       ":2: end.frame: 500000 is more than 216000 frames after frame 0 before it"},
  };
  for (const Case& c : cases) {
    const std::string path = file("bounds.rec", c.text);
    const Outcome r = run({"--replay", path});
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_TRUE(r.out.empty()) << c.what;
    EXPECT_NE(r.err.find(path + c.expected), std::string::npos) << c.what << ": " << r.err;
    EXPECT_LT(r.err.size(), 1000u) << c.what << ": the message echoes the file";
  }
  // The zero device has no newline at all, and no end.
  const Outcome zero = run({"--replay", "/dev/zero"});
  EXPECT_EQ(zero.code, 1);
  EXPECT_NE(zero.err.find("/dev/zero:1: the line is longer than 1048576 bytes"), std::string::npos)
      << zero.err.substr(0, 300);
  EXPECT_LT(zero.err.size(), 1000u);
}

// A recording whose input was changed parts from the recorded run at the next second's checksum,
// not only at the end: the slider writes the sensitivity, which the state's checksum covers.
TEST_F(Replays, ARecordingWithAChangedInputStopsAtTheNextChecksum) {
  const char* script = "to-mission 1\nslide SenstivitySlider 0.7\nwait 2\nprint state\n";
  ASSERT_EQ(record("c.rec", {"--script", file("c.script", script)}).code, 0);
  auto all = lines(file("c.rec"));
  ASSERT_TRUE(holds(all, "check")) << "the recording carries no checksum";
  std::size_t slide = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].find("\"slide\"") != std::string::npos) slide = i;
  }
  ASSERT_GT(slide, 0u);
  std::size_t check = slide + 1;
  while (check < all.size() && all[check].find("\"check\"") == std::string::npos) ++check;
  ASSERT_LT(check, all.size());
  const std::uint64_t checkFrame = json::parse(all[check])["frame"];
  ASSERT_EQ(run({"--replay", file("c.rec")}).code, 0) << "the recording replays as it was";

  json changed = json::parse(all[slide]);
  changed["slide"]["value"] = 0.2;
  all[slide] = changed.dump();
  write(file("c.rec"), all);
  const Outcome r = run({"--replay", file("c.rec")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find(":" + std::to_string(check + 1) + ": at frame " +
                       std::to_string(checkFrame) + " the replay went another way"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the game's state differs from the recorded one"), std::string::npos)
      << r.err;

  // A damaged checksum is caught as a damaged line.
  all = lines(file("c.rec"));
  all[check] = R"({"frame":)" + std::to_string(checkFrame) + R"(,"check":"not hex"})";
  write(file("c.rec"), all);
  const Outcome bad = run({"--replay", file("c.rec")});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find(":" + std::to_string(check + 1) + ": check: must be 16 hex"),
            std::string::npos)
      << bad.err;
}

// Recording into the save itself would empty it before the first frame.
TEST_F(Replays, ARecordingOntoTheSaveIsRefused) {
  ASSERT_EQ(run({"prefs", "set", "CurrentCash", "777", "--data-dir", save()}).code, 0);
  const fs::path db = fs::path(save()) / "settings.db";
  fs::create_hard_link(db, dir.path() / "linked.db");
  for (const std::string& target : {db.string(), db.string() + "-wal", db.string() + "-shm",
                                    (fs::path(save()) / ".." / "save" / "settings.db").string(),
                                    (dir.path() / "linked.db").string()}) {
    const Outcome r =
        run({"--headless", "--seconds", "0.1", "--data-dir", save(), "--record", target});
    EXPECT_EQ(r.code, 2) << target;
    EXPECT_NE(r.err.find("is the save file"), std::string::npos) << target << ": " << r.err;
  }
  const Outcome kept = run({"prefs", "get", "CurrentCash", "--data-dir", save()});
  ASSERT_EQ(kept.out.size(), 1u) << kept.err;
  EXPECT_EQ(kept.out[0], "777");
}

// A script may set only the keys `prefs set` takes, so every stored key prints and records.
TEST_F(Replays, AScriptKeyThatPrefsSetRefusesIsRefusedToo) {
  for (const std::string& line :
       {std::string("pref-int K\xff 1\n"), std::string("pref-float \"\" 1\n"),
        "pref-int " + std::string(300, 'k') + " 1\n"}) {
    const Outcome r = record("k.rec", {"--script", file("k.script", line)});
    EXPECT_EQ(r.code, 1) << line;
    EXPECT_NE(r.err.find("k.script:1: KEY: the key"), std::string::npos) << r.err;
  }
}

// A key another program stored that is not UTF-8: the save's listing, a script's print and a
// recording all go on, with the key shown replaced.
TEST_F(Replays, AStoredKeyThatIsNotUtf8NeverStopsJsonOutput) {
  {
    // The store itself takes any key: another program (or an older build) may have written one.
    Log log;
    SettingsStore store(save(), log);
    ASSERT_TRUE(store.setInt("K\xff", 1));
  }
  const Outcome r = record("u.rec", {"--script", file("u.script", "pref-int Ok 2\nprint prefs\n")});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.out.size(), 1u);
  const json prefs = json::parse(r.out[0])["prefs"];
  EXPECT_EQ(prefs["Ok"], 2);
  EXPECT_EQ(prefs["K\xef\xbf\xbd"], 1);
  EXPECT_EQ(json::parse(lines(file("u.rec")).front())["replay"]["save"]["K\xef\xbf\xbd"], 1);
  const Outcome replayed = run({"--replay", file("u.rec")});
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  const Outcome listed = run({"prefs", "list", "--data-dir", save()});
  EXPECT_EQ(listed.code, 0) << listed.err;
}

// Stopped by a signal, a replay still removes its throwaway save, and dies of the signal.
TEST_F(Replays, ASignalledReplayRemovesItsSaveFolder) {
  ASSERT_EQ(record("s.rec", {"--seconds", "0.1"}).code, 0);
  auto all = lines(file("s.rec"));
  // Long enough to be under way when the signal comes: the longest replay there may be, of
  // nothing but the pointer moving.
  all.pop_back();
  for (long long frame = 200000; frame < 5000000; frame += 200000) {
    all.push_back(R"({"frame":)" + std::to_string(frame) + R"(,"pointer":[1.0,2.0]})");
  }
  all.push_back(R"({"end":{"frame":5000000,"state":{}}})");
  write(file("s.rec"), all);
  const fs::path tmp = dir.path() / "tmp";
  fs::create_directories(tmp);
  for (const int signal : {SIGTERM, SIGINT}) {
    const std::string env = "TMPDIR=" + tmp.string();
    const std::string program = COVERPOINT_BINARY;
    const std::string path = file("s.rec");
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--replay"),
                               const_cast<char*>(path.c_str()), nullptr};
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Its save folder shows once the replay's game is being built.
    const auto saveFolder = [&] {
      for (const auto& entry : fs::directory_iterator(tmp)) {
        if (entry.path().filename().string().starts_with("coverpoint-replay-")) return true;
      }
      return false;
    };
    for (int i = 0; i < 2000 && !saveFolder(); ++i) usleep(5000);
    ASSERT_TRUE(saveFolder()) << "the replay made no save folder";
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_FALSE(saveFolder()) << "signal " << signal << " left the save folder behind";
  }
}

TEST_F(Replays, AnotherVersionsRecordingIsRefused) {
  ASSERT_EQ(record("v.rec", {"--seconds", "0.5"}).code, 0);
  auto all = lines(file("v.rec"));
  json header = json::parse(all.front());
  // Read before the header is overwritten below, since the message must name both versions.
  const std::string ours = header["replay"]["version"];
  header["replay"]["version"] = "0.0.1-old";
  all.front() = header.dump();
  write(file("v.rec"), all);
  const Outcome r = run({"--replay", file("v.rec")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("recorded by coverpoint 0.0.1-old, this is coverpoint " + ours),
            std::string::npos)
      << r.err;
}

// A file that reads well but does not match the game: the replay says where it parted ways.
TEST_F(Replays, AReplayThatGoesAnotherWayThanRecordedSaysWhere) {
  ASSERT_EQ(record("r.rec", {"--script", file("s.script", "to-mission 1\nprint state\n")}).code, 0);
  auto all = lines(file("r.rec"));
  // Stays 0 when no line mentions the level button. Real line numbers begin at 1, so the check
  // after the loop tells the two apart.
  int lineOfLevel = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].find("OnClickLevelBtn") == std::string::npos) continue;
    json j = json::parse(all[i]);
    // The line keeps its form and only its path changes, so the file passes reading and the fault
    // shows when the click is played.
    j["click"]["path"] = "Canvas/Levels/Level9/Face";
    all[i] = j.dump();
    lineOfLevel = static_cast<int>(i) + 1;
  }
  ASSERT_GT(lineOfLevel, 0);
  write(file("r.rec"), all);
  Outcome r = run({"--replay", file("r.rec")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(":" + std::to_string(lineOfLevel) + ": at frame"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("went another way than recorded"), std::string::npos) << r.err;

  // And one whose end state is not what its inputs lead to: the state is printed, and differs.
  ASSERT_EQ(record("r.rec", {"--seconds", "0.5"}).code, 0);
  all = lines(file("r.rec"));
  json end = json::parse(all.back());
  // Half a second without a kill really ends at 0 kills, so 99 is a state that these inputs cannot
  // reach.
  end["end"]["state"]["killsCount"] = 99;
  all.back() = end.dump();
  write(file("r.rec"), all);
  r = run({"--replay", file("r.rec")});
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.out.size(), 1u);
  EXPECT_EQ(json::parse(r.out[0])["state"]["killsCount"], 0);
  EXPECT_NE(r.err.find("ended in another state than recorded"), std::string::npos) << r.err;
}

TEST_F(Replays, AReplayTakesNoOptionThatTheRecordingHolds) {
  ASSERT_EQ(record("o.rec", {"--seconds", "0.1"}).code, 0);
  // The first element spells out its type so that the list's type can be deduced; the others can
  // then be plain braces.
  for (const std::vector<std::string>& extra : {std::vector<std::string>{"--seed", "2"},
                                                {"--autoplay"},
                                                {"--data-dir", save()},
                                                {"--record", file("again.rec")}}) {
    std::vector<std::string> args = {"--replay", file("o.rec")};
    args.insert(args.end(), extra.begin(), extra.end());
    // Exit code 2 marks a wrong command line, as opposed to 1 for a recording that cannot be
    // played as recorded.
    EXPECT_EQ(run(args).code, 2) << extra.front();
  }
}

TEST_F(Replays, ARecordingThatCannotBeWrittenStopsTheRun) {
  // The folder in the path does not exist, so opening the recording for writing fails.
  const Outcome r = run({"--headless", "--seconds", "0.1", "--data-dir", save(), "--record",
                         (dir.path() / "no-such-folder" / "x.rec").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--record: cannot write"), std::string::npos) << r.err;
}

// Every float a recording holds must read back to the same bits, or a replay drifts.
TEST(ReplayFloats, EveryFiniteFloatReadsBackToTheSameBits) {
  // The edges of the format: both zeros, the smallest subnormal, the smallest normal and the
  // largest value, with fractions that binary cannot hold exactly. 16777217 is 2^24 + 1, which a
  // float rounds to 16777216.
  std::vector<float> values = {0.f,
                               -0.f,
                               0.1f,
                               1.f / 3.f,
                               1.f / 60.f,
                               16777217.f,
                               1e-45f,
                               1.17549435e-38f,
                               3.40282347e38f,
                               -2.5e-10f,
                               123456.789f};
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 random(7);
  while (values.size() < 200000) {
    // Random bits, not random numbers, spread the values over all exponents. Infinities and NaNs
    // come up too and are dropped, because JSON has no number for them.
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) values.push_back(f);
  }
  for (const float f : values) {
    const json back = json::parse(json::array({jsonFloat(f)}).dump());
    // Goes the way of a reader: text to double, then narrowed to float. That second rounding must
    // land on the float that was written.
    const float read = static_cast<float>(back[0].get<double>());
    // Bits are compared because 0 and -0 are equal as floats and a lost sign would go unseen.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(f))
        << f << " wrote " << back.dump();
  }
}

}  // namespace
}  // namespace cp::app
