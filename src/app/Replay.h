#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/input/InputRecorder.h"

namespace cp {
class Game;
}
namespace cp::sdk {
class AdsNetwork;
}

namespace cp::app {

// A recording of a run, one JSON object a line:
//
//   {"replay":{"version":"0.1.0","seed":1,"step":0.016666668,"save":{"CurrentCash":250,...}}}
//   {"frame":118,"click":{"handler":"OnClickPlay","path":"Canvas/Main/Play","n":3}}
//   {"frame":240,"look":{"delta":[1.25,-0.5],"n":0}}
//   ...
//   {"frame":60,"check":"5f1c0e9a2b3d4c71"}
//   ...
//   {"end":{"frame":2904,"state":{...what `print state` prints...}}}
//
// The header holds what the run started from: the version, the seed, the fixed step and the
// save as it was before the first frame. Then every input that reached the game, in the order it
// came, each with the number of frames stepped before it (an input fed from an event posted to
// the frame's input phase says "posted"). The end line holds the frame the run ended on and its
// final state. Every second of the run's clock a check line carries a checksum of the game's
// state, so a replay that goes another way stops where it parts, not only at the end. Floats are
// written so they read back to the same bits.
// The longest line a recording may hold (the header carries the whole save), and how many frames
// a replay may play: between two lines as one script line may ask for, and in all a day at 60 Hz.
inline constexpr std::size_t kMaxRecordingLine = std::size_t{1} << 20;
inline constexpr long long kMaxReplayFrames = 24LL * 3600 * 60;

// A checksum of what the game's state is: the scene, what `print state` shows and the save's
// values (less the window's own), as 16 hex digits.
std::string stateChecksum(Game& game);

class Recorder : public InputRecorder {
 public:
  // Throws std::runtime_error when `path` cannot be written.
  Recorder(Game& game, const std::string& path, float step);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The recorder of this game's run, or null.
  static Recorder* of(Game& game);

  // Writes the header and starts hearing input. Call once, before the first frame.
  void start();
  // Something the run did to the game without a control (a script's `kill`, the bot entering a
  // mission directly): {"frame":N, kind: value}. Only between frames.
  void direct(const std::string& kind, nlohmann::json value);
  // Stops hearing input and writes the end line. Idempotent. False when the file could not be
  // written in full (a full disk).
  bool finish();

  void pressed(Button& button, Button::Event event) override;
  void slid(Slider& slider, float value) override;
  void toggled(Toggle& toggle, bool on) override;
  void scrolled(Scrollbar& bar, float value) override;
  void looked(kit::PlayerInput& input, glm::vec2 delta) override;
  void touched(const std::vector<sdk::Touch>& touches) override;
  void pointed(glm::vec2 position) override;
  void frameEnded() override;

 private:
  void write(const std::string& kind, nlohmann::json value);

  Game& game_;
  std::string path_;
  float step_;
  long long framesPerCheck_ = 1;
  std::ofstream out_;
  sdk::AdsNetwork* ads_ = nullptr;
  bool started_ = false;
  bool finished_ = false;
};

// What shows a replay as it plays (the window).
class ReplayView {
 public:
  virtual ~ReplayView() = default;
  // After every replayed frame, which stepped the game `step` seconds of real frame time; false
  // ends the replay there (the window was closed).
  virtual bool afterFrame(float step) = 0;
  // The recording has run out and its final state is printed: a view may hold the picture it
  // reached until the player is done looking.
  virtual void ended() {}
};

struct ReplayRun {
  std::string path;
  // Opens the view once the replay's game is built, before its first frame; null (having said
  // why) when it cannot. Without it the replay runs headless.
  std::function<std::unique_ptr<ReplayView>(Game&)> view;
};

// Plays the recording back on a fresh save made from its snapshot (the player's own save is
// never opened), then prints the final `{"state":…}` line to `out`. Returns 0 when that state is
// the one recorded; 1, with one line on `err`, when the file is damaged (naming its line), was
// recorded by another version, or the run went another way than recorded; 3 when the view
// cannot open. A view closed early ends the replay with the state it had reached, exit code 0.
// SIGINT or SIGTERM stops the replay after the frame under way; its save folder is removed and
// the signal is raised again, so the caller sees the run killed by it.
int runReplay(const ReplayRun& run, std::ostream& out, std::ostream& err);

}  // namespace cp::app
