#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ScriptLine.h"

namespace cp {
class Game;
class GameObject;
}  // namespace cp

namespace cp::app {

struct ScriptContext {
  Game& game;
  float step;         // seconds of real time per frame
  std::ostream& out;  // JSON lines
  bool quit = false;
  // Set by a window run: called after every frame (the window shows it and handles the mouse
  // and keys), the window's size for the rects of `print ui`, and the `screenshot` command.
  std::function<void()> afterFrame = nullptr;
  int windowWidth = 0;
  int windowHeight = 0;
  std::function<void(const std::string& path)> screenshot = nullptr;
  // `strip SECONDS DIR`: a screenshot every stripFrames frames, numbered from 1 in DIR.
  long stripFrames = 0;
  std::string stripDir{};
  long stripShots = 0;
  long stripCountdown = 0;

  // Advances the game by whole frames of `step`.
  void frames(long count);
  void seconds(float s);
  // After each frame stepped: the window shows it, and the strip takes its picture when due.
  void frameShown();
  // The object whose path is NAME or ends with "/NAME", active or not. Missing or ambiguous
  // names are errors.
  GameObject& object(const std::string& name) const;
};

struct Command {
  std::string name;
  std::string usage;  // e.g. "click HANDLER [ARG]"
  std::size_t minArgs = 0;
  std::size_t maxArgs = 0;
  std::function<void(ScriptContext&, const std::vector<std::string>&)> run;
  // Changes the game without going through a control (`kill`, `pref-int`): a recording of the
  // run keeps the line itself, as no control hears it.
  bool direct = false;
};
using CommandTable = std::vector<Command>;

// The one table of script commands. Each group lives with the code it drives.
const CommandTable& commandTable();
void addCoreCommands(CommandTable& table);
void addAdsCommands(CommandTable& table);
void addMissionCommands(CommandTable& table);
void addMenuCommands(CommandTable& table);
void addBotCommands(CommandTable& table);

// Runs the script in `path` line by line. Returns the exit code: 0, or 1 after printing
// "FILE:LINE: message" to `err` for a line that failed.
int runScript(ScriptContext& ctx, const std::string& path, std::ostream& err);

// Adds `print ITEM` (no argument) to the print command: one JSON line from `item`.
void addPrintItem(CommandTable& table, const std::string& item,
                  std::function<std::string(ScriptContext&)> itemJson);

// Limits of a script: one line, and what one `wait` or `frames` may ask for (an hour of game
// time at the usual step), so a slip of the keyboard is an error rather than a run that never ends.
inline constexpr std::size_t kMaxScriptLine = 4096;
inline constexpr float kMaxWaitSeconds = 3600.f;
inline constexpr long kMaxFrames = 216000;

}  // namespace cp::app
