#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/BotMission.h"
#include "menus/MenuPilot.h"

namespace cp {
class Game;
}

namespace cp::app {

class BotHands;

// How an autoplay run is played: headless when empty; in the window, each frame shown and every
// move of the bot and the pilot made through the window's input events.
struct PlayWay {
  FrameFn frame;
  BotHands* hands = nullptr;
  MenuPilot::Hands pilot;
};

struct RunOptions {
  bool headless = false;
  std::string dataDir;
  float step = 1.f / 60.f;
  std::uint64_t seed = 1;
  std::string script;
  bool autoplay = false;
  std::optional<std::pair<int, int>> levels;
  float seconds = 10.f;
  bool window = false;                      // --window: a script in the window
  std::optional<std::pair<int, int>> size;  // --size WxH
  std::string record;                       // --record FILE
  std::string replay;                       // --replay FILE
};

// Exit status of a run, or of `prefs set`, whose values did not all reach the save file.
inline constexpr int kExitNotSaved = 4;

// The content folder (data/): $COVERPOINT_DATA, else beside the program, else the source tree.
std::string contentDirectory();

// Builds the game, loads the intro scene and runs it: the script, the bot or a fixed time; or
// plays a recording back.
int runGame(const RunOptions& options);

// Makes the game's services, in one declared order, before anything else of the run: a run and
// its replay (and a recording or not) make them alike, whatever each does first. The build
// settings and every data file are read here, so a bad one stops the run at once with the file,
// the field and the reason. Making them again makes nothing new.
void startServices(Game& game);

// What every run does to a fresh Game before its first frame: its services, the scene list and
// the intro scene's load.
void prepareGame(Game& game);

// Opens the window over the built game and plays in it, or runs the script there. Exit code 3
// with a one-line message when no window can be opened.
int runWindow(Game& game, const RunOptions& options);
// --replay FILE --window: the replay shown in the window at the game's pace; the mouse and keys
// do not reach the game meanwhile. Exit code 3 when no window can be opened.
int runReplayInWindow(const RunOptions& options);

// Hook for the bot: plays the given levels and prints one line per mission. Returns the exit
// code. Defined with the bot.
int runAutoplay(Game& game, const RunOptions& options);
// The same run with its frames made by `way.frame` and its moves made by `way.hands` and
// `way.pilot` (the window's, for `--window --autoplay`).
int playLevels(Game& game, const RunOptions& options, const PlayWay& way);

}  // namespace cp::app
