/*
 * Turns a recording's text into a Recording by feeding its non-blank lines one at a time to a
 * reader that keeps state between them. The first such line has to be the header, the next ones
 * hold one input each, and an end line closes the recording. Field readers check types and ranges
 * and report a fault through the field, and the top loop turns that into a RecordingError with the
 * line's number. finish() comes last, since only then is it known that the header or the end line
 * never came.
 */
#include "app/RecordingFile.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <iterator>
#include <limits>
#include <utility>

#include "app/Replay.h"
#include "app/ScriptDriver.h"
#include "app/ScriptLine.h"
#include "platform/data/DataDocument.h"

namespace cp::app {

using nlohmann::json;

// readPhase matches against these words too, so they have to stay distinct, and a changed word
// makes existing recordings unreadable. A value outside the enum is written as "moved".
const char* touchPhaseWord(sdk::TouchPhase phase) {
  switch (phase) {
    case sdk::TouchPhase::Began:
      return "began";
    case sdk::TouchPhase::Moved:
      return "moved";
    case sdk::TouchPhase::Stationary:
      return "stationary";
    case sdk::TouchPhase::Ended:
      return "ended";
    case sdk::TouchPhase::Canceled:
      return "canceled";
  }
  return "moved";
}

namespace {

// A line is a data document of its own: its errors name the field and the reason, and where on
// the line when the text says; the line's number in the file is ours to add.
std::string lineMessage(const DataError& e) {
  std::string message = e.path().empty() ? "" : DataError::shortPath(e.path()) + ": ";
  message += e.reason();
  if (e.column() > 0) message += " (column " + std::to_string(e.column()) + ")";
  return message;
}

// A float as the recorder writes it: a number, or "inf", "-inf" or "nan".
float readFloat(const DataField& f) {
  const json& j = f.json();
  if (j.is_number()) {
    const double d = j.get<double>();
    // A number beyond a float's range, such as 1e39, falls through to the failure below instead of
    // being cast.
    if (std::abs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
  } else if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
  }
  f.fail("must be a float, got " + f.excerpt());
}

glm::vec2 readPair(const DataField& f) {
  if (!f.json().is_array() || f.size() != 2) f.fail("must be [x, y], got " + f.excerpt());
  return {readFloat(f.at(0)), readFloat(f.at(1))};
}

sdk::TouchPhase readPhase(const DataField& f) {
  const std::string word = f.asString();
  // Comparing with touchPhaseWord keeps reading and writing in step; a phase missing from this
  // list would be written but refused on reading.
  for (auto phase : {sdk::TouchPhase::Began, sdk::TouchPhase::Moved, sdk::TouchPhase::Stationary,
                     sdk::TouchPhase::Ended, sdk::TouchPhase::Canceled}) {
    if (word == touchPhaseWord(phase)) return phase;
  }
  f.fail("is an unknown touch phase '" + shownExcerpt(word) + "'");
}

void readControl(const DataField& f, RecordedInput& in) {
  in.path = f["path"].asString();
  in.n = f["n"].asIntIn(0, std::numeric_limits<int>::max());
}

void readTouches(const DataField& list, RecordedInput& in) {
  if (!list.json().is_array()) list.fail("must be a list of touches, got " + list.excerpt());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DataField t = list.at(i);
    sdk::Touch touch;
    touch.fingerId = t["finger"].asIntIn(0, 1000);
    touch.phase = readPhase(t["phase"]);
    touch.position = readPair(t["position"]);
    touch.deltaPosition = readPair(t["delta"]);
    in.touches.push_back(touch);
  }
}

void readWords(const DataField& list, RecordedInput& in) {
  // A replay takes the first word as the command's name, so an empty list has to be refused here.
  if (!list.json().is_array() || list.size() == 0) list.fail("must be a command's words");
  for (std::size_t i = 0; i < list.size(); ++i) in.words.push_back(list.at(i).asString());
}

// The one input a line holds, under its kind's name beside "frame" (and "posted").
std::string inputKind(const DataField& line) {
  // readInput needs a branch for each name here: its last branch takes whatever is left as a
  // check, so a name added only to this list would be read as one.
  static constexpr std::string_view kKinds[] = {"click",  "press", "release", "slide",   "scroll",
                                                "toggle", "look",  "touch",   "pointer", "ad",
                                                "script", "enter", "check"};
  std::string kind;
  for (const auto& [key, value] : line.json().items()) {
    if (key == "frame" || key == "posted") continue;
    if (!kind.empty()) {
      line.fail("holds two inputs, \"" + shownExcerpt(kind) + "\" and \"" + shownExcerpt(key) +
                "\"");
    }
    kind = key;
  }
  if (kind.empty()) line.fail("holds no input");
  // Looked up after the loop, so a line with two inputs is reported as such even when one of them
  // is unknown.
  if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) {
    line.fail("holds an unknown input \"" + shownExcerpt(kind) + "\"");
  }
  return kind;
}

RecordedInput readInput(const DataField& line, int number) {
  RecordedInput in;
  in.line = number;
  in.frame = static_cast<std::uint64_t>(line["frame"].asIntIn(0, kMaxReplayFrames));
  if (const auto posted = line.find("posted")) in.posted = posted->asBool();
  const std::string kind = inputKind(line);
  const DataField body = line[kind];
  if (kind == "click" || kind == "press" || kind == "release") {
    in.kind = RecordedInput::Kind::press;
    in.event = kind == "click"   ? Button::Event::Click
               : kind == "press" ? Button::Event::PressDown
                                 : Button::Event::Release;
    in.handler = body["handler"].asString();
    if (const auto arg = body.find("arg")) in.arg = arg->asInt();
    readControl(body, in);
  } else if (kind == "slide" || kind == "scroll") {
    in.kind = kind == "slide" ? RecordedInput::Kind::slide : RecordedInput::Kind::scroll;
    readControl(body, in);
    in.value = readFloat(body["value"]);
  } else if (kind == "toggle") {
    in.kind = RecordedInput::Kind::toggle;
    readControl(body, in);
    in.on = body["on"].asBool();
  } else if (kind == "look") {
    in.kind = RecordedInput::Kind::look;
    readControl(body, in);
    in.xy = readPair(body["delta"]);
  } else if (kind == "touch") {
    in.kind = RecordedInput::Kind::touch;
    readTouches(body, in);
  } else if (kind == "pointer") {
    in.kind = RecordedInput::Kind::pointer;
    in.xy = readPair(body);
  } else if (kind == "ad") {
    in.kind = RecordedInput::Kind::ad;
    if (body.json() == "close") {
      in.ad = sdk::AdsNetwork::ViewerAction::close;
    } else if (body.json() == "reward") {
      in.ad = sdk::AdsNetwork::ViewerAction::reward;
    } else {
      body.fail("must be \"close\" or \"reward\"");
    }
  } else if (kind == "script") {
    in.kind = RecordedInput::Kind::script;
    readWords(body, in);
  } else if (kind == "enter") {
    in.kind = RecordedInput::Kind::enter;
    in.level = body.asIntIn(1, 1000);
  } else {
    in.kind = RecordedInput::Kind::check;
    const json& sum = body.json();
    // is_string() has to come first, because get<std::string>() throws the library's own error on
    // other types. Capitals are refused: stateChecksum writes lower-case digits and the replay
    // compares the text.
    const bool hex =
        sum.is_string() && sum.get<std::string>().size() == 16 &&
        sum.get<std::string>().find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!hex) body.fail("must be 16 hex digits");
    in.checksum = sum.get<std::string>();
  }
  return in;
}

void readSave(const DataField& save, Recording& r) {
  if (!save.json().is_object()) save.fail("must be an object of keys");
  for (const auto& [key, value] : save.json().items()) {
    const DataField v = save[key];
    SettingsStore::Entry e;
    e.key = key;
    // How the number is written decides the entry's type: 1 becomes an Int and 1.0 a Float.
    // Whatever is not an integer goes to readFloat, which also takes "inf", "-inf" and "nan" and
    // refuses the rest.
    if (value.is_number_integer()) {
      e.type = SettingsStore::Entry::Type::Int;
      e.i = v.asInt();
    } else {
      e.type = SettingsStore::Entry::Type::Float;
      e.f = readFloat(v);
    }
    r.save.push_back(std::move(e));
  }
}

void readHeader(const DataField& line, Recording& r) {
  if (!line.has("replay")) {
    line.fail("not a recording: the first line is not its {\"replay\":...} header");
  }
  const DataField h = line["replay"];
  // Checked before the other fields, so a header of another format is refused for its format
  // rather than for a field it lacks.
  if (const DataField format = h["format"]; format.asInt() != kRecordingFormat) {
    format.fail("is an unknown format");
  }
  const DataField version = h["version"];
  r.version = version.asString();
  // RecordingReader takes an empty version to mean that no header has been read, so one must not
  // get through.
  if (r.version.empty()) version.fail("names no version");
  const DataField seed = h["seed"];
  // Read from the JSON itself so that a seed can use all 64 bits; the type test refuses negative
  // and fractional numbers.
  if (!seed.json().is_number_unsigned()) {
    seed.fail("must be a whole number from 0, got " + seed.excerpt());
  }
  r.seed = seed.json().get<std::uint64_t>();
  const DataField step = h["step"];
  r.step = readFloat(step);
  // Put as a negated range so that "nan", which readFloat accepts, fails too: both comparisons
  // with it are false.
  if (!(r.step >= 0.0001f && r.step <= 1.f)) step.fail("must be from 0.0001 to 1");
  readSave(h["save"], r);
}

// The lines in order, each read as its own data document; what holds across lines (frames
// only going on, by at most a script line's worth, and the end line last) is checked here.
class RecordingReader {
 public:
  // One non-blank line, the `number`th of the file.
  void line(const std::string& text, int number) {
    // Set before reading, since readInput stores it with the input and finish() reports from it.
    number_ = number;
    DataDocument::read(text, "", [&](const DataField& line) { read(line); });
  }

  Recording finish() {
    // number_ is still 0 for a file with no lines or only blank ones, while errors count from 1.
    if (r_.version.empty())
      throw RecordingError(std::max(number_, 1), "not a recording: no header");
    if (!ended_) {
      throw RecordingError(number_ + 1,
                           "the recording stops without its end line (was the run cut short?)");
    }
    return std::move(r_);
  }

 private:
  void read(const DataField& line) {
    if (ended_) line.fail("comes after the end line");
    if (r_.version.empty()) {
      readHeader(line, r_);
    } else if (line.has("end")) {
      readEnd(line["end"]);
    } else {
      RecordedInput in = readInput(line, number_);
      // Both tests need lastFrame_ as the line before left it, so it is updated only after them.
      // Equal frames pass, as several inputs may fall on one frame.
      checkFrame(line["frame"], in.frame);
      if (in.frame < lastFrame_) {
        line["frame"].fail(std::to_string(in.frame) + " comes before frame " +
                           std::to_string(lastFrame_) + " of the line before");
      }
      lastFrame_ = in.frame;
      r_.inputs.push_back(std::move(in));
    }
  }

  void readEnd(const DataField& end) {
    const DataField frame = end["frame"];
    r_.endFrame = static_cast<std::uint64_t>(frame.asIntIn(0, kMaxReplayFrames));
    if (r_.endFrame < lastFrame_) {
      frame.fail("ends on frame " + std::to_string(r_.endFrame) +
                 ", before its last input's frame " + std::to_string(lastFrame_));
    }
    checkFrame(frame, r_.endFrame);
    const DataField state = end["state"];
    r_.endState = state.whole();
    if (!r_.endState.is_object()) state.fail("must be an object");
    ended_ = true;
  }

  // A line may ask for no more frames after the one before it than a script line may.
  void checkFrame(const DataField& field, std::uint64_t frame) const {
    // The limit is added on the right because frame - lastFrame_ would wrap when frames go
    // backwards, and an input comes here before that is tested: 90 after 100 has to pass this
    // check and fail the next. The first input is measured from frame 0.
    if (frame > lastFrame_ + static_cast<std::uint64_t>(kMaxFrames)) {
      field.fail(std::to_string(frame) + " is more than " + std::to_string(kMaxFrames) +
                 " frames after frame " + std::to_string(lastFrame_) + " before it");
    }
  }

  Recording r_;
  int number_ = 0;
  bool ended_ = false;
  std::uint64_t lastFrame_ = 0;
};

}  // namespace

Recording readRecording(std::istream& file) {
  RecordingReader reader;
  std::string text;
  int number = 0;
  bool tooLong = false;
  while (readLimitedLine(file, text, kMaxRecordingLine, tooLong)) {
    // Blank lines are counted though skipped, so that error numbers match the file.
    ++number;
    if (tooLong) throw RecordingError(number, tooLongMessage(kMaxRecordingLine));
    // Counting \r as blank covers empty lines in files with Windows line endings.
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      reader.line(text, number);
    } catch (const DataError& e) {
      throw RecordingError(number, lineMessage(e));
    }
  }
  return reader.finish();
}

}  // namespace cp::app
