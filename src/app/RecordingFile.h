#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/TouchInput.h"
#include "platform/prefs/SettingsStore.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Button.h"

namespace cp::app {

// The format a recording's header names (Replay.h shows the file).
inline constexpr int kRecordingFormat = 1;

// How a touch phase is written in a recording.
const char* touchPhaseWord(sdk::TouchPhase phase);

// One input of a recording, as its line holds it.
struct RecordedInput {
  enum class Kind { press, slide, toggle, scroll, look, touch, pointer, ad, script, enter, check };
  Kind kind = Kind::press;
  int line = 0;
  std::uint64_t frame = 0;
  bool posted = false;
  // press
  Button::Event event = Button::Event::Click;
  std::string handler;
  std::optional<int> arg;
  // the control: press, slide, toggle, scroll, look
  std::string path;
  int n = 0;
  float value = 0.f;
  bool on = false;
  glm::vec2 xy{0.f};
  std::vector<sdk::Touch> touches;
  sdk::AdsNetwork::ViewerAction ad = sdk::AdsNetwork::ViewerAction::close;
  std::vector<std::string> words;
  int level = 0;
  std::string checksum;
};

// A whole recording, read before anything is played.
struct Recording {
  std::string version;
  std::uint64_t seed = 1;
  float step = 1.f / 60.f;
  std::vector<SettingsStore::Entry> save;
  std::vector<RecordedInput> inputs;
  std::uint64_t endFrame = 0;
  nlohmann::json endState;
};

// What is wrong with a recording: the line (from 1) and what; reported as FILE:LINE: what,
// where "what" is "field: reason" when a field is at fault.
class RecordingError : public std::runtime_error {
 public:
  RecordingError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

// Reads the whole file before anything is played, each line through the data reader, so a
// damaged line stops a replay before its first frame. Throws RecordingError.
Recording readRecording(std::istream& file);

}  // namespace cp::app
