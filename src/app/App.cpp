#include "app/App.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "app/JsonOut.h"
#include "app/Runner.h"
#include "app/ScriptDriver.h"
#include "platform/prefs/SettingsStore.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp::app {

namespace {

int prefsCommand(const std::string& dataDir, const std::string& action,
                 const std::vector<std::string>& args, bool asFloat) {
  Log log;
  log.setSink([](std::string_view line) { std::cerr << line << '\n'; });
  SettingsStore store(
      dataDir.empty() ? SettingsStore::defaultDirectory() : std::filesystem::path(dataDir), log);
  if (action == "list") {
    if (!args.empty()) {
      std::cerr << "coverpoint: prefs list takes no argument\n";
      return 2;
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& e : store.entries()) {
      j[e.key] = e.type == SettingsStore::Entry::Type::Int ? nlohmann::json(e.i) : jsonFloat(e.f);
    }
    std::cout << j.dump() << '\n';
    return 0;
  }
  if (action == "get") {
    if (args.size() != 1) {
      std::cerr << "coverpoint: usage: prefs get KEY\n";
      return 2;
    }
    for (const auto& e : store.entries()) {
      if (e.key != args[0]) continue;
      std::cout << (e.type == SettingsStore::Entry::Type::Int ? nlohmann::json(e.i)
                                                              : jsonFloat(e.f))
                       .dump()
                << '\n';
      return 0;
    }
    std::cerr << "coverpoint: no key '" << args[0] << "' in " << store.file().string() << '\n';
    return 1;
  }
  if (action == "set") {
    if (args.size() != 2) {
      std::cerr << "coverpoint: usage: prefs set KEY VALUE [--float]\n";
      return 2;
    }
    try {
      if (asFloat) {
        store.setFloat(args[0], parseFloat(args[1], "VALUE"));
      } else {
        store.setInt(args[0], static_cast<int>(parseInt(args[1], "VALUE")));
      }
    } catch (const ScriptError& e) {
      std::cerr << "coverpoint: " << e.what() << '\n';
      return 2;
    }
    return 0;
  }
  std::cerr << "coverpoint: unknown prefs action '" << action << "' (list, get, set)\n";
  return 2;
}

std::optional<std::pair<int, int>> parseLevels(const std::string& text) {
  const auto dash = text.find('-');
  try {
    std::size_t used = 0;
    if (dash == std::string::npos) {
      const int v = std::stoi(text, &used);
      if (used != text.size()) return std::nullopt;
      return std::make_pair(v, v);
    }
    const std::string a = text.substr(0, dash), b = text.substr(dash + 1);
    const int from = std::stoi(a, &used);
    if (used != a.size()) return std::nullopt;
    const int to = std::stoi(b, &used);
    if (used != b.size()) return std::nullopt;
    return std::make_pair(from, to);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::pair<int, int>> parseSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto w = parseLevels(text.substr(0, x)), h = parseLevels(text.substr(x + 1));
  if (!w || !h || w->first != w->second || h->first != h->second) return std::nullopt;
  if (!keys::kWindowWidth.allows(w->first) || !keys::kWindowHeight.allows(h->first)) {
    return std::nullopt;
  }
  return std::make_pair(w->first, h->first);
}

}  // namespace

int run(int argc, char** argv) {
  CLI::App cli{"Coverpoint: a mission-based third-person cover shooter.", "coverpoint"};
  cli.set_version_flag("--version", std::string("coverpoint ") + COVERPOINT_VERSION);
  RunOptions opts;
  std::string dataDir;
  std::string levels;
  cli.add_flag("--headless", opts.headless, "Run without a window, stepping at a fixed frame time");
  cli.add_option("--data-dir", dataDir, "Folder of the save file (settings.db)");
  cli.add_option("--step", opts.step, "Fixed frame step in seconds (default 1/60)")
      ->check(CLI::Range(0.0001f, 1.0f));
  cli.add_option("--seed", opts.seed, "Seed of every random choice of the run");
  cli.add_option("--script", opts.script, "Run the commands of FILE headless")
      ->check(CLI::ExistingFile);
  std::string size;
  cli.add_flag("--window", opts.window, "Run the --script in the window");
  cli.add_option("--size", size, "Window size for this run, WxH (e.g. 1920x1080)");
  cli.add_flag("--autoplay", opts.autoplay, "Let the bot play missions (headless)");
  cli.add_option("--levels", levels, "Levels for --autoplay, A-B or N");
  CLI::Option* seconds =
      cli.add_option("--seconds", opts.seconds, "Headless run length without a script (default 10)")
          ->check(CLI::Range(0.0f, 1e7f));
  CLI::Option* record =
      cli.add_option("--record", opts.record, "Record the run's inputs to FILE for --replay");
  // The recording says how the run was made, and the replay plays on a throwaway save.
  cli.add_option("--replay", opts.replay, "Play FILE back headless and print the final state")
      ->check(CLI::ExistingFile)
      ->excludes(record, seconds, cli.get_option("--script"), cli.get_option("--autoplay"),
                 cli.get_option("--seed"), cli.get_option("--step"), cli.get_option("--data-dir"),
                 cli.get_option("--levels"));

  std::string prefsAction;
  std::vector<std::string> prefsArgs;
  bool prefsFloat = false;
  CLI::App* prefs = cli.add_subcommand(
      "prefs", "Read and write the save file: list | get KEY | set KEY VALUE [--float]");
  prefs->add_option("action", prefsAction, "list, get or set")->required();
  prefs->add_option("args", prefsArgs, "KEY [VALUE]");
  prefs->add_flag("--float", prefsFloat, "Store VALUE as a float");
  prefs->fallthrough();  // "prefs list --data-dir DIR" reads as naturally as the other order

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

  if (*prefs) return prefsCommand(dataDir, prefsAction, prefsArgs, prefsFloat);

  if (!levels.empty()) {
    const auto range = parseLevels(levels);
    if (!range || range->first < 1 || range->second < range->first) {
      std::cerr << "coverpoint: --levels: expected N or A-B with 1 <= A <= B, got '" << levels
                << "'\n";
      return 2;
    }
    if (!opts.autoplay) {
      std::cerr << "coverpoint: --levels needs --autoplay\n";
      return 2;
    }
    opts.levels = *range;
  }
  if (!size.empty()) {
    const auto wh = parseSize(size);
    if (!wh) {
      std::cerr << "coverpoint: --size: expected WxH, from " << keys::kWindowWidth.min << "x"
                << keys::kWindowHeight.min << " to " << keys::kWindowWidth.max << "x"
                << keys::kWindowHeight.max << ", got '" << size << "'\n";
      return 2;
    }
    opts.size = *wh;
  }
  if (opts.window && opts.headless) {
    std::cerr << "coverpoint: --window and --headless exclude each other\n";
    return 2;
  }
  if (opts.window && opts.autoplay) {
    std::cerr << "coverpoint: --autoplay runs headless; in the window use a script's autoplay\n";
    return 2;
  }
  opts.dataDir = dataDir;
  return runGame(opts);
}

}  // namespace cp::app
