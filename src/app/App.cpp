#include "app/App.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "app/JsonOut.h"
#include "app/LevelMap.h"
#include "app/LevelsReport.h"
#include "app/Runner.h"
#include "app/ScriptDriver.h"
#include "menus/Catalogue.h"
#include "mission/LevelCatalogue.h"
#include "platform/prefs/SettingsStore.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "window/GameWindow.h"

namespace cp::app {

namespace {

// Only the Int type is told apart; an entry of another type is printed from its float field.
nlohmann::json entryJson(const SettingsStore::Entry& e) {
  return e.type == SettingsStore::Entry::Type::Int ? nlohmann::json(e.i) : jsonFloat(e.f);
}

// Keys already in a save may be anything a program once wrote, bytes that are not UTF-8
// included: print them replaced, never abort on them.
std::string dumpSafely(const nlohmann::json& j) {
  // The indent of -1 keeps the output on one line. The library's default error handler would throw
  // on invalid UTF-8 instead of replacing it.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int prefsCommand(const std::string& dataDir, const std::string& action,
                 const std::vector<std::string>& args, bool asFloat) {
  // Checked before the save is opened, so a typing slip leaves it untouched.
  const std::size_t wanted = action == "list" ? 0 : action == "get" ? 1 : action == "set" ? 2 : 3;
  if (wanted == 3) {
    std::cerr << "coverpoint: unknown prefs action '" << action << "' (list, get, set)\n";
    return 2;
  }
  if (args.size() != wanted) {
    std::cerr << (action == "list"  ? "coverpoint: prefs list takes no argument\n"
                  : action == "get" ? "coverpoint: usage: prefs get KEY\n"
                                    : "coverpoint: usage: prefs set KEY VALUE [--float]\n");
    return 2;
  }
  int intValue = 0;
  float floatValue = 0.f;
  if (action == "set") {
    if (const std::string problem = SettingsStore::keyProblem(args[0]); !problem.empty()) {
      std::cerr << "coverpoint: prefs set: " << problem << '\n';
      return 2;
    }
    try {
      if (asFloat) {
        floatValue = parseFloat(args[1], "VALUE");
      } else {
        intValue = static_cast<int>(parseInt(args[1], "VALUE"));
      }
    } catch (const ScriptError& e) {
      std::cerr << "coverpoint: " << e.what() << '\n';
      return 2;
    }
  }

  Log log;
  // What the store says while opening (moved aside, read-only, newer) goes out; a failed write
  // is said once below, by the command, in one line.
  bool quiet = false;
  log.setSink([&quiet](std::string_view line) {
    if (!quiet) std::cerr << line << '\n';
  });
  // A listing or a look-up makes no folder and no file where there is no save.
  SettingsStore store(
      dataDir.empty() ? SettingsStore::defaultDirectory() : std::filesystem::path(dataDir), log,
      action == "set" ? SettingsStore::IfMissing::create : SettingsStore::IfMissing::leave);
  if (action == "list") {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& e : store.entries()) j[e.key] = entryJson(e);
    std::cout << dumpSafely(j) << '\n';
    return 0;
  }
  if (action == "get") {
    for (const auto& e : store.entries()) {
      if (e.key != args[0]) continue;
      std::cout << dumpSafely(entryJson(e)) << '\n';
      return 0;
    }
    std::cerr << "coverpoint: no key " << dumpSafely(nlohmann::json(args[0])) << " in "
              << store.file().string() << '\n';
    return 1;
  }
  quiet = true;
  // A value that misses the file is kept in memory and tried again as the store closes: what is
  // said is what that last try left, not what the write itself found.
  if (asFloat) {
    store.setFloat(args[0], floatValue);
  } else {
    store.setInt(args[0], intValue);
  }
  const bool saved = store.close();
  if (!saved) {
    std::cerr << "coverpoint: prefs set: " << dumpSafely(nlohmann::json(args[0]))
              << " was not saved to " << store.file().string() << ": " << store.saveProblem()
              << '\n';
    return kExitNotSaved;
  }
  return 0;
}

// Digits only (no sign, no spaces), from `lowest` to `highest`.
std::optional<int> wholeNumber(std::string_view digits, int lowest, int highest) {
  int v = 0;
  // from_chars stops at the first character it cannot use and still reports success, so `end` must
  // be compared too: "12x" yields 12 but is refused. It takes a minus sign by itself, hence the
  // test for '-', which also turns away "-0". A number too big for int comes back as an error in
  // `ec`.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || digits.front() == '-' || ec != std::errc() ||
      end != digits.data() + digits.size() || v < lowest || v > highest) {
    return std::nullopt;
  }
  return v;
}

// N or A-B, each within the level table.
std::optional<std::pair<int, int>> parseLevels(const std::string& text, int maxLevels) {
  const std::string_view all(text);
  // "3-7" splits into 3 and 7. "5" has no dash, so substr takes the whole text and both ends
  // become 5. "-5" leaves an empty first half and "1-2-3" a second half of "2-3", and both are
  // refused, as is the reversed "7-3".
  const auto dash = all.find('-');
  const auto from = wholeNumber(all.substr(0, dash), 1, maxLevels);
  const auto to =
      dash == std::string_view::npos ? from : wholeNumber(all.substr(dash + 1), 1, maxLevels);
  if (!from || !to || *from > *to) return std::nullopt;
  return std::make_pair(*from, *to);
}

// CLI11 reads "nan" and "inf" as floats, and NaN passes every range check.
CLI::Validator finiteNumber() {
  // A CLI11 validator returns an empty string to accept the text and a message to refuse it.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
        // would otherwise refuse a good number.
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // Empty text needs its own test: strtod converts nothing there and `end` already points at
        // the terminator. Trailing characters, as in "1.5s", leave `end` short of it.
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
          return "expected a finite number, got '" + text + "'";
        }
        return "";
      },
      "FINITE");
}

// Splits at the first lower-case 'x', so "1920x1080" gives 1920 and 1080. Each side must lie
// within the limits of its window setting, and a second 'x' makes the height invalid.
std::optional<std::pair<int, int>> parseSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const std::string_view all(text);
  const auto w = wholeNumber(all.substr(0, x), keys::kWindowWidth.min, keys::kWindowWidth.max);
  const auto h = wholeNumber(all.substr(x + 1), keys::kWindowHeight.min, keys::kWindowHeight.max);
  if (!w || !h) return std::nullopt;
  return std::make_pair(*w, *h);
}

}  // namespace

// `levels map N FILE.png`.
int levelsMap(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "coverpoint: levels map: expected N FILE.png\n";
    return 2;
  }
  try {
    const auto levels = LevelCatalogue::load(contentDirectory());
    const Catalogue shop = Catalogue::load(contentDirectory());
    const auto n = parseLevels(args[0], levels->levelCount());
    if (!n || n->first != n->second) {
      std::cerr << "coverpoint: levels map: expected a level from 1 to " << levels->levelCount()
                << ", got '" << args[0] << "'\n";
      return 2;
    }
    std::string error;
    if (!writeLevelMap(*levels, shop, n->first, args[1], error)) {
      std::cerr << "coverpoint: levels map: " << error << '\n';
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "coverpoint: " << e.what() << '\n';
    return 1;
  }
}

namespace {

// Everything the command line sets. CLI11 writes into these fields while it parses, so one of
// these lives through the whole run.
struct CommandLine {
  // Flags, numbers and file names bind directly to this; levels, seed and size stay as text below
  // until settleRunOptions converts them.
  RunOptions opts;
  std::string dataDir;
  std::string levels;
  std::string seed;
  std::string size;

  // Owned by the CLI::App that created it. Testing the pointed-to App as a bool tells whether the
  // sub-command was given.
  CLI::App* prefs = nullptr;
  std::string prefsAction;
  std::vector<std::string> prefsArgs;
  bool prefsFloat = false;

  CLI::App* levelsCmd = nullptr;
  std::string levelsAction;
  std::vector<std::string> levelsArgs;
};

void addRunOptions(CLI::App& cli, CommandLine& c) {
  RunOptions& opts = c.opts;
  cli.add_flag("--headless", opts.headless, "Run without a window, stepping at a fixed frame time");
  cli.add_option("--data-dir", c.dataDir, "Folder of the save file (settings.db)");
  cli.add_option("--step", opts.step, "Fixed frame step in seconds (default 1/60)")
      ->check(finiteNumber())
      ->check(CLI::Range(0.0001f, 1.0f));
  cli.add_option("--seed", c.seed, "Seed of every random choice of the run (0 to 2^64-1)");
  cli.add_option("--script", opts.script, "Run the commands of FILE headless")
      ->check(CLI::ExistingFile);
  cli.add_flag("--window", opts.window, "Run the --script or the --autoplay bot in the window");
  cli.add_option("--size", c.size, "Window size for this run, WxH (e.g. 1920x1080)");
  cli.add_flag("--autoplay", opts.autoplay,
               "Let the bot play missions (headless; with --window through the window's input)");
  cli.add_option("--levels", c.levels, "Levels for --autoplay, A-B or N");
  CLI::Option* seconds =
      cli.add_option("--seconds", opts.seconds, "Headless run length without a script (default 10)")
          ->check(finiteNumber())
          ->check(CLI::Range(0.0f, 1e7f));
  CLI::Option* record =
      cli.add_option("--record", opts.record, "Record the run's inputs to FILE for --replay");
  // The recording says how the run was made, and the replay plays on a throwaway save.
  cli.add_option("--replay", opts.replay, "Play FILE back headless and print the final state")
      ->check(CLI::ExistingFile)
      ->excludes(record, seconds, cli.get_option("--script"), cli.get_option("--autoplay"),
                 cli.get_option("--seed"), cli.get_option("--step"), cli.get_option("--data-dir"),
                 cli.get_option("--levels"));
}

void addSubcommands(CLI::App& cli, CommandLine& c) {
  c.prefs = cli.add_subcommand(
      "prefs", "Read and write the save file: list | get KEY | set KEY VALUE [--float]");
  c.prefs->add_option("action", c.prefsAction, "list, get or set")->required();
  // Optional for CLI11, since the count depends on the action; prefsCommand checks it.
  c.prefs->add_option("args", c.prefsArgs, "KEY [VALUE]");
  c.prefs->add_flag("--float", c.prefsFloat, "Store VALUE as a float");
  c.prefs->fallthrough();  // "prefs list --data-dir DIR" reads as naturally as the other order

  c.levelsCmd = cli.add_subcommand(
      "levels", "Measure and draw the levels: report [--levels A-B] | map N FILE.png");
  c.levelsCmd->add_option("action", c.levelsAction, "report or map")->required();
  c.levelsCmd->add_option("args", c.levelsArgs, "N FILE.png (map)");
  // Lets options of the main command follow the sub-command, as in "levels report --levels 1-5".
  c.levelsCmd->fallthrough();
}

// Reads the options CLI11 leaves as text into c.opts and checks how they combine; the exit
// code of a bad command line, none when the run may go ahead.
std::optional<int> settleRunOptions(CommandLine& c) {
  RunOptions& opts = c.opts;
  const std::string& seed = c.seed;
  if (!seed.empty()) {
    const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), opts.seed);
    if (ec != std::errc() || end != seed.data() + seed.size()) {
      std::cerr << "coverpoint: --seed: expected a whole number from 0 to "
                << std::numeric_limits<std::uint64_t>::max() << ", got '" << seed << "'\n";
      return 2;
    }
  }
  if (!c.levels.empty()) {
    const int maxLevels = GameConstantLocal().MaxLevels;
    const auto range = parseLevels(c.levels, maxLevels);
    if (!range) {
      std::cerr << "coverpoint: --levels: expected N or A-B with 1 <= A <= B <= " << maxLevels
                << ", got '" << c.levels << "'\n";
      return 2;
    }
    if (!opts.autoplay && !*c.levelsCmd) {
      std::cerr << "coverpoint: --levels needs --autoplay\n";
      return 2;
    }
    opts.levels = *range;
  }
  if (!c.size.empty()) {
    const auto wh = parseSize(c.size);
    if (!wh) {
      std::cerr << "coverpoint: --size: expected WxH, from " << keys::kWindowWidth.min << "x"
                << keys::kWindowHeight.min << " to " << keys::kWindowWidth.max << "x"
                << keys::kWindowHeight.max << ", got '" << c.size << "'\n";
      return 2;
    }
    opts.size = *wh;
  }
  if (opts.window && opts.headless) {
    std::cerr << "coverpoint: --window and --headless exclude each other\n";
    return 2;
  }
  opts.dataDir = c.dataDir;
  return std::nullopt;
}

// The levels sub-command, or the game itself.
int dispatch(const CommandLine& c) {
  // This comes before the game is considered, so run flags given beside `levels` do not start it.
  if (*c.levelsCmd) {
    if (c.levelsAction == "map") return levelsMap(c.levelsArgs);
    if (c.levelsAction != "report") {
      std::cerr << "coverpoint: levels: expected 'report' or 'map', got '" << c.levelsAction
                << "'\n";
      return 2;
    }
    // The report plays on saves of its own; the one in --data-dir is left as it is.
    return levelsReport(c.opts, std::cout);
  }
  return runGame(c.opts);
}

}  // namespace

int run(int argc, char** argv) {
  // Before any thread (sound, services) that might read the environment is started.
  window::GameWindow::preferThreadedDriver();
  CLI::App cli{"Coverpoint: a mission-based third-person cover shooter.", "coverpoint"};
  cli.set_version_flag("--version", std::string("coverpoint ") + COVERPOINT_VERSION);
  CommandLine c;
  addRunOptions(cli, c);
  addSubcommands(cli, c);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "coverpoint: " << e.what() << " (see --help)\n";
    return 2;
  }
  // The save-file sub-command needs none of the run's options settled.
  if (*c.prefs) return prefsCommand(c.dataDir, c.prefsAction, c.prefsArgs, c.prefsFloat);
  if (const auto bad = settleRunOptions(c)) return *bad;
  return dispatch(c);
}

}  // namespace cp::app
