#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "app/JsonOut.h"
#include "app/Runner.h"
#include "app/ScriptDriver.h"
#include "app/ScriptLine.h"
#include "flow/Platform.h"
#include "flow/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/kit/PlayerInput.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Slider.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp::app {

using nlohmann::json;

namespace {

constexpr int kFormat = 1;

const char* eventWord(Button::Event event) {
  switch (event) {
    case Button::Event::Click:
      return "click";
    case Button::Event::PressDown:
      return "press";
    case Button::Event::Release:
      return "release";
  }
  return "click";
}

const char* phaseWord(sdk::TouchPhase phase) {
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

// A control is named by its path, and by its place among the controls of its kind at that path
// in scene order, which tells apart two of the same path (a hidden copy of a panel, two buttons
// on one object). Only the objects along the path are visited, so a mission's thousands of
// objects cost nothing per input.
template <class Visit>
bool walkPath(GameObject& object, std::string_view rest, Visit& visit) {
  const auto slash = rest.find('/');
  const std::string_view name = rest.substr(0, slash);
  if (object.name() != name) return false;
  if (slash == std::string_view::npos) return visit(object);
  const std::string_view below = rest.substr(slash + 1);
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    if (walkPath(t.child(i).gameObject(), below, visit)) return true;
  }
  return false;
}

// Each control of kind T on the objects at `path`, in scene order, until `visit` says stop.
template <class T, class Visit>
void forEachAtPath(const Engine& engine, std::string_view path, Visit visit) {
  auto onObject = [&](GameObject& go) {
    for (const auto& c : go.components()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && visit(*t)) return true;
    }
    return false;
  };
  for (GameObject* root : engine.roots()) {
    if (walkPath(*root, path, onObject)) return;
  }
}

template <class T>
json controlJson(const Engine& engine, const T& control) {
  const std::string path = control.gameObject().path();
  int n = 0;
  forEachAtPath<T>(engine, path, [&](T& c) {
    if (&c == &control) return true;
    ++n;
    return false;
  });
  return {{"path", path}, {"n", n}};
}

template <class T>
T* controlAt(const Engine& engine, const std::string& path, int index) {
  T* found = nullptr;
  int n = 0;
  forEachAtPath<T>(engine, path, [&](T& c) {
    if (n++ != index) return false;
    found = &c;
    return true;
  });
  return found;
}

json floatJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0.f ? "inf" : "-inf";
  return jsonFloat(value);
}

json pairJson(glm::vec2 v) { return json::array({floatJson(v.x), floatJson(v.y)}); }

json saveJson(Game& game, bool windowKeys) {
  json save = json::object();
  for (const auto& e : game.settings().entries()) {
    if (!windowKeys && std::any_of(keys::kWindowKeys.begin(), keys::kWindowKeys.end(),
                                   [&](const IntKey& k) { return k.name == e.key; })) {
      continue;
    }
    // A key another program wrote that is not UTF-8 is no key of the game's: it is carried as
    // JSON can hold it, and read back so on both sides of a replay.
    save[validUtf8(e.key)] = e.type == SettingsStore::Entry::Type::Int ? json(e.i) : floatJson(e.f);
  }
  return save;
}

// ---- reading

class LineError : public std::runtime_error {
 public:
  LineError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

// The fields of one line's object, read with the line's number in every error.
class Fields {
 public:
  Fields(const json& object, int line, std::string what)
      : object_(object), line_(line), what_(std::move(what)) {
    if (!object_.is_object()) fail("must be an object");
  }

  [[noreturn]] void fail(const std::string& why) const {
    throw LineError(line_, what_ + " " + why);
  }

  bool has(const char* key) const { return object_.contains(key); }
  const json& at(const char* key) const {
    if (!has(key)) fail("needs \"" + std::string(key) + "\"");
    return object_.at(key);
  }
  std::string text(const char* key) const {
    const json& j = at(key);
    if (!j.is_string()) fail("\"" + std::string(key) + "\" must be a string");
    return j.get<std::string>();
  }
  long long whole(const char* key, long long lo, long long hi) const {
    const json& j = at(key);
    if (!j.is_number_integer() || j.get<long long>() < lo || j.get<long long>() > hi) {
      fail("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(lo) +
           " to " + std::to_string(hi));
    }
    return j.get<long long>();
  }
  bool flag(const char* key) const {
    const json& j = at(key);
    if (!j.is_boolean()) fail("\"" + std::string(key) + "\" must be true or false");
    return j.get<bool>();
  }
  float number(const json& j, const std::string& name) const {
    if (j.is_number()) {
      const double d = j.get<double>();
      if (std::abs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    } else if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (s == "inf") return std::numeric_limits<float>::infinity();
      if (s == "-inf") return -std::numeric_limits<float>::infinity();
      if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    }
    fail(name + " must be a float");
  }
  float number(const char* key) const { return number(at(key), "\"" + std::string(key) + "\""); }
  glm::vec2 pair(const char* key) const {
    const json& j = at(key);
    if (!j.is_array() || j.size() != 2) fail("\"" + std::string(key) + "\" must be [x, y]");
    return {number(j[0], std::string(key) + "[0]"), number(j[1], std::string(key) + "[1]")};
  }

 private:
  const json& object_;
  int line_;
  std::string what_;
};

struct Input {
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

struct Recording {
  std::string version;
  std::uint64_t seed = 1;
  float step = 1.f / 60.f;
  std::vector<SettingsStore::Entry> save;
  std::vector<Input> inputs;
  std::uint64_t endFrame = 0;
  json endState;
};

sdk::TouchPhase readPhase(const Fields& f, const std::string& word) {
  for (auto phase : {sdk::TouchPhase::Began, sdk::TouchPhase::Moved, sdk::TouchPhase::Stationary,
                     sdk::TouchPhase::Ended, sdk::TouchPhase::Canceled}) {
    if (word == phaseWord(phase)) return phase;
  }
  f.fail("has an unknown touch phase '" + shownExcerpt(word) + "'");
}

void readControl(const Fields& f, Input& in) {
  in.path = f.text("path");
  in.n = static_cast<int>(f.whole("n", 0, std::numeric_limits<int>::max()));
}

Input readInput(const json& line, int number) {
  const Fields top(line, number, "the line");
  Input in;
  in.line = number;
  in.frame = static_cast<std::uint64_t>(top.whole("frame", 0, kMaxReplayFrames));
  if (top.has("posted")) in.posted = top.flag("posted");
  std::string kind;
  for (const auto& [key, value] : line.items()) {
    if (key == "frame" || key == "posted") continue;
    if (!kind.empty()) {
      top.fail("holds two inputs, \"" + shownExcerpt(kind) + "\" and \"" + shownExcerpt(key) +
               "\"");
    }
    kind = key;
  }
  if (kind.empty()) top.fail("holds no input");
  const json& body = line.at(kind);
  const auto fields = [&] { return Fields(body, number, "\"" + shownExcerpt(kind) + "\""); };
  if (kind == "click" || kind == "press" || kind == "release") {
    in.kind = Input::Kind::press;
    in.event = kind == "click"   ? Button::Event::Click
               : kind == "press" ? Button::Event::PressDown
                                 : Button::Event::Release;
    const Fields f = fields();
    in.handler = f.text("handler");
    if (f.has("arg")) {
      in.arg = static_cast<int>(
          f.whole("arg", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    readControl(f, in);
  } else if (kind == "slide" || kind == "scroll") {
    in.kind = kind == "slide" ? Input::Kind::slide : Input::Kind::scroll;
    const Fields f = fields();
    readControl(f, in);
    in.value = f.number("value");
  } else if (kind == "toggle") {
    in.kind = Input::Kind::toggle;
    const Fields f = fields();
    readControl(f, in);
    in.on = f.flag("on");
  } else if (kind == "look") {
    in.kind = Input::Kind::look;
    const Fields f = fields();
    readControl(f, in);
    in.xy = f.pair("delta");
  } else if (kind == "touch") {
    in.kind = Input::Kind::touch;
    if (!body.is_array()) top.fail("\"touch\" must be a list of touches");
    for (const json& t : body) {
      const Fields tf(t, number, "a touch");
      sdk::Touch touch;
      touch.fingerId = static_cast<int>(tf.whole("finger", 0, 1000));
      touch.phase = readPhase(tf, tf.text("phase"));
      touch.position = tf.pair("position");
      touch.deltaPosition = tf.pair("delta");
      in.touches.push_back(touch);
    }
  } else if (kind == "pointer") {
    in.kind = Input::Kind::pointer;
    if (!body.is_array() || body.size() != 2) top.fail("\"pointer\" must be [x, y]");
    in.xy = {top.number(body[0], "pointer[0]"), top.number(body[1], "pointer[1]")};
  } else if (kind == "ad") {
    in.kind = Input::Kind::ad;
    if (body == "close") {
      in.ad = sdk::AdsNetwork::ViewerAction::close;
    } else if (body == "reward") {
      in.ad = sdk::AdsNetwork::ViewerAction::reward;
    } else {
      top.fail("\"ad\" must be \"close\" or \"reward\"");
    }
  } else if (kind == "script") {
    in.kind = Input::Kind::script;
    if (!body.is_array() || body.empty()) top.fail("\"script\" must be a command's words");
    for (const json& w : body) {
      if (!w.is_string()) top.fail("\"script\" must be a command's words");
      in.words.push_back(w.get<std::string>());
    }
  } else if (kind == "enter") {
    in.kind = Input::Kind::enter;
    in.level = static_cast<int>(top.whole("enter", 1, 1000));
  } else if (kind == "check") {
    in.kind = Input::Kind::check;
    const bool hex =
        body.is_string() && body.get<std::string>().size() == 16 &&
        body.get<std::string>().find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!hex) top.fail("\"check\" must be 16 hex digits");
    in.checksum = body.get<std::string>();
  } else {
    top.fail("holds an unknown input \"" + shownExcerpt(kind) + "\"");
  }
  return in;
}

// Reads the whole file before anything is played: a damaged line stops the replay before its
// first frame.
Recording readRecording(std::istream& file) {
  Recording r;
  std::string text;
  int number = 0;
  bool ended = false;
  std::uint64_t lastFrame = 0;
  bool tooLong = false;
  // Each line may ask for no more frames after the one before it than a script line may.
  const auto checkGap = [&](std::uint64_t frame) {
    if (frame > lastFrame + static_cast<std::uint64_t>(kMaxFrames)) {
      throw LineError(number, "frame " + std::to_string(frame) + " is more than " +
                                  std::to_string(kMaxFrames) + " frames after frame " +
                                  std::to_string(lastFrame) + " before it");
    }
  };
  while (readLimitedLine(file, text, kMaxRecordingLine, tooLong)) {
    ++number;
    if (tooLong) throw LineError(number, tooLongMessage(kMaxRecordingLine));
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    json line;
    try {
      line = json::parse(text);
    } catch (const json::parse_error& e) {
      // The parser's own message carries the column; the line is ours.
      std::string why = e.what();
      if (const auto at = why.find("parse error"); at != std::string::npos) why = why.substr(at);
      // The parser quotes what it last read, which may be most of a long line.
      throw LineError(number, "not a JSON line: " + shownExcerpt(why, 200));
    }
    if (ended) throw LineError(number, "comes after the end line");
    if (r.version.empty()) {
      if (!line.is_object() || !line.contains("replay")) {
        throw LineError(number,
                        "not a recording: the first line is not its {\"replay\":...} header");
      }
      const Fields h(line.at("replay"), number, "the header");
      if (h.whole("format", kFormat, kFormat) != kFormat) h.fail("has an unknown format");
      r.version = h.text("version");
      if (r.version.empty()) h.fail("names no version");
      const json& seed = h.at("seed");
      if (!seed.is_number_unsigned()) h.fail("\"seed\" must be a whole number from 0");
      r.seed = seed.get<std::uint64_t>();
      r.step = h.number("step");
      if (!(r.step >= 0.0001f && r.step <= 1.f)) h.fail("\"step\" must be from 0.0001 to 1");
      const json& save = h.at("save");
      if (!save.is_object()) h.fail("\"save\" must be an object of keys");
      for (const auto& [key, value] : save.items()) {
        SettingsStore::Entry e;
        e.key = key;
        if (value.is_number_integer()) {
          const auto v = value.get<long long>();
          if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            h.fail("save key '" + shownExcerpt(key) + "' is out of range");
          }
          e.type = SettingsStore::Entry::Type::Int;
          e.i = static_cast<int>(v);
        } else {
          e.type = SettingsStore::Entry::Type::Float;
          e.f = h.number(value, "save key '" + shownExcerpt(key) + "'");
        }
        r.save.push_back(std::move(e));
      }
      continue;
    }
    if (line.is_object() && line.contains("end")) {
      const Fields end(line.at("end"), number, "the end line");
      r.endFrame = static_cast<std::uint64_t>(end.whole("frame", 0, kMaxReplayFrames));
      if (r.endFrame < lastFrame)
        end.fail("ends on frame " + std::to_string(r.endFrame) +
                 ", before its last input's frame " + std::to_string(lastFrame));
      checkGap(r.endFrame);
      r.endState = end.at("state");
      if (!r.endState.is_object()) end.fail("\"state\" must be an object");
      ended = true;
      continue;
    }
    Input in = readInput(line, number);
    if (in.frame < lastFrame) {
      throw LineError(number, "frame " + std::to_string(in.frame) + " comes after frame " +
                                  std::to_string(lastFrame));
    }
    checkGap(in.frame);
    lastFrame = in.frame;
    r.inputs.push_back(std::move(in));
  }
  if (r.version.empty()) throw LineError(std::max(number, 1), "not a recording: no header");
  if (!ended) {
    throw LineError(number + 1,
                    "the recording stops without its end line (was the run cut short?)");
  }
  return r;
}

// ---- playing

// SIGINT and SIGTERM while a replay plays: the frame under way finishes, the replay stops and its
// save folder goes, then the signal is raised again with its usual action.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

class StopSignals {
 public:
  StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    if (const int signal = stopSignal; signal != 0) {
      stopSignal = 0;
      std::raise(signal);
    }
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  static bool stopped() { return stopSignal != 0; }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

// A fresh folder for the replay's save, removed with what is in it.
class ThrowawaySave {
 public:
  ThrowawaySave() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "coverpoint-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a folder for the replay's save");
    path_ = pattern;
  }
  ~ThrowawaySave() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ThrowawaySave(const ThrowawaySave&) = delete;
  ThrowawaySave& operator=(const ThrowawaySave&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class Player {
 public:
  Player(Game& game, float step) : game_(game), step_(step) {}

  // Carries the input out; an empty string, or what was not as recorded.
  std::string apply(const Input& in) {
    Engine& engine = game_.engine();
    switch (in.kind) {
      case Input::Kind::press: {
        Button* b = control<Button>(in);
        if (!b) return missing("button", in);
        if (!b->boundTo(in.event, in.handler, in.arg)) {
          return "the button '" + in.path + "' is not bound to " + in.handler;
        }
        if (!b->fire(in.event)) return "the button '" + in.path + "' cannot be pressed";
        return {};
      }
      case Input::Kind::slide: {
        Slider* s = control<Slider>(in);
        if (!s) return missing("slider", in);
        s->setValue(in.value);
        return {};
      }
      case Input::Kind::toggle: {
        Toggle* t = control<Toggle>(in);
        if (!t) return missing("toggle", in);
        t->setIsOn(in.on);
        return {};
      }
      case Input::Kind::scroll: {
        Scrollbar* s = control<Scrollbar>(in);
        if (!s) return missing("scroll bar", in);
        s->setValue(in.value);
        return {};
      }
      case Input::Kind::look: {
        kit::PlayerInput* p = control<kit::PlayerInput>(in);
        if (!p) return missing("player input", in);
        p->addLook(in.xy);
        return {};
      }
      case Input::Kind::touch:
        engine.input().touch().feedFrame(in.touches);
        return {};
      case Input::Kind::pointer:
        engine.input().touch().setPointer(in.xy.x, in.xy.y);
        return {};
      case Input::Kind::ad: {
        sdk::AdsNetwork& ads = game_.service<Platform>().ads();
        if (in.ad == sdk::AdsNetwork::ViewerAction::close) {
          ads.closeShownAd();
        } else {
          ads.completeRewardedVideo();
        }
        return {};
      }
      case Input::Kind::script:
        return runCommand(in.words);
      case Input::Kind::enter:
        game_.constants().LevelNo = in.level;
        engine.loadScene(SceneNames::kGamePlay);
        return {};
      case Input::Kind::check:
        if (const std::string now = stateChecksum(game_); now != in.checksum) {
          return "the game's state differs from the recorded one (checksum " + now + ", recorded " +
                 in.checksum + ")";
        }
        return {};
    }
    return "an input of no known kind";
  }

 private:
  template <class T>
  T* control(const Input& in) const {
    return controlAt<T>(game_.engine(), in.path, in.n);
  }
  static std::string missing(const std::string& what, const Input& in) {
    return "no " + what + " '" + in.path + "' where it was recorded";
  }
  std::string runCommand(const std::vector<std::string>& words) {
    for (const Command& cmd : commandTable()) {
      if (cmd.name != words.front()) continue;
      const std::vector<std::string> args(words.begin() + 1, words.end());
      std::ostream none(nullptr);
      ScriptContext ctx{game_, step_, none};
      try {
        cmd.run(ctx, args);
      } catch (const std::exception& e) {
        return "'" + words.front() + "' failed: " + e.what();
      }
      return {};
    }
    return "no script command '" + words.front() + "'";
  }

  Game& game_;
  float step_;
};

}  // namespace

std::string stateChecksum(Game& game) {
  const json all = {{"scene", game.engine().activeSceneName()},
                    {"state", stateJson(game)["state"]},
                    {"save", saveJson(game, false)}};
  // FNV-1a: the same text gives the same sum on every machine and build.
  std::uint64_t sum = 14695981039346656037ULL;
  for (const char c : jsonLine(all)) {
    sum ^= static_cast<unsigned char>(c);
    sum *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
  return hex;
}

// ---- Recorder

Recorder::Recorder(Game& game, const std::string& path, float step)
    : game_(game),
      path_(path),
      step_(step),
      framesPerCheck_(std::max(1L, std::lround(1.0 / static_cast<double>(step)))),
      out_(path, std::ios::trunc) {
  if (!out_) throw std::runtime_error("--record: cannot write '" + path + "'");
}

// A run that ends on an error still gets its end line, as far as it got.
Recorder::~Recorder() {
  try {
    finish();
  } catch (const std::exception&) {
    // Unwinding already: the error that ended the run is the one to report.
  }
}

Recorder* Recorder::of(Game& game) {
  return dynamic_cast<Recorder*>(game.engine().input().recorder());
}

void Recorder::start() {
  if (started_) return;
  // First, as making the network reads the build settings, which may be at fault.
  sdk::AdsNetwork& ads = game_.service<Platform>().ads();
  const json header = {{"format", kFormat},
                       {"version", COVERPOINT_VERSION},
                       {"seed", game_.options().seed},
                       {"step", floatJson(step_)},
                       {"save", saveJson(game_, true)}};
  const std::string line = jsonLine(json{{"replay", header}});
  if (line.size() > kMaxRecordingLine) {
    // A replay would refuse the line: say so now rather than after the run.
    throw std::runtime_error("--record: the save is too large to record (" +
                             std::to_string(line.size()) + " bytes of header, at most " +
                             std::to_string(kMaxRecordingLine) + ")");
  }
  // The viewer's close and reward reach the ads network, not a control: it tells us of them.
  ads.setViewerListener([this](sdk::AdsNetwork::ViewerAction a) {
    InputQueue::Feed feed(game_.engine().input());
    if (feed.recorder() == this) {
      write("ad", a == sdk::AdsNetwork::ViewerAction::close ? "close" : "reward");
    }
  });
  ads_ = &ads;
  started_ = true;
  out_ << line << '\n';
  game_.engine().input().setRecorder(this);
}

void Recorder::direct(const std::string& kind, json value) { write(kind, std::move(value)); }

bool Recorder::finish() {
  if (!started_ || finished_) return static_cast<bool>(out_);
  finished_ = true;
  if (game_.engine().input().recorder() == this) game_.engine().input().setRecorder(nullptr);
  if (ads_) ads_->setViewerListener(nullptr);
  const json end = {{"frame", game_.engine().frameCount()}, {"state", stateJson(game_)["state"]}};
  out_ << jsonLine(json{{"end", end}}) << '\n';
  out_.flush();
  return static_cast<bool>(out_);
}

void Recorder::write(const std::string& kind, json value) {
  const Engine& engine = game_.engine();
  // Fed from an event the input phase runs, the input belongs to the frame under way: replayed,
  // it is posted before that frame as the feeder posted it.
  const bool posted = engine.input().runningPosted();
  const std::uint64_t frame = posted ? engine.frameCount() - 1 : engine.frameCount();
  out_ << "{\"frame\":" << frame << (posted ? ",\"posted\":true" : "") << "," << json(kind).dump()
       << ":" << jsonLine(value) << "}\n";
}

void Recorder::frameEnded() {
  const auto frame = static_cast<long long>(game_.engine().frameCount());
  if (frame % framesPerCheck_ == 0) write("check", stateChecksum(game_));
}

void Recorder::pressed(Button& button, Button::Event event) {
  for (const auto& b : button.bindings()) {
    if (b.event != event) continue;
    json v = controlJson(game_.engine(), button);
    v["handler"] = b.handler;
    if (b.arg) v["arg"] = *b.arg;
    write(eventWord(event), std::move(v));
    return;
  }
  // Bound to nothing for this event: the press does nothing, so there is nothing to replay.
}

void Recorder::slid(Slider& slider, float value) {
  json v = controlJson(game_.engine(), slider);
  v["value"] = floatJson(value);
  write("slide", std::move(v));
}

void Recorder::toggled(Toggle& toggle, bool on) {
  json v = controlJson(game_.engine(), toggle);
  v["on"] = on;
  write("toggle", std::move(v));
}

void Recorder::scrolled(Scrollbar& bar, float value) {
  json v = controlJson(game_.engine(), bar);
  v["value"] = floatJson(value);
  write("scroll", std::move(v));
}

void Recorder::looked(kit::PlayerInput& input, glm::vec2 delta) {
  json v = controlJson(game_.engine(), input);
  v["delta"] = pairJson(delta);
  write("look", std::move(v));
}

void Recorder::touched(const std::vector<sdk::Touch>& touches) {
  json list = json::array();
  for (const sdk::Touch& t : touches) {
    list.push_back({{"finger", t.fingerId},
                    {"phase", phaseWord(t.phase)},
                    {"position", pairJson(t.position)},
                    {"delta", pairJson(t.deltaPosition)}});
  }
  write("touch", std::move(list));
}

void Recorder::pointed(glm::vec2 position) { write("pointer", pairJson(position)); }

// ---- replay

int runReplay(const ReplayRun& run, std::ostream& out, std::ostream& err) {
  // Made first, so it is undone last: the save folder is gone before the signal is raised again.
  const StopSignals signals;
  std::ifstream file(run.path);
  if (!file) {
    err << run.path << ": cannot open the recording\n";
    return 1;
  }
  Recording rec;
  try {
    rec = readRecording(file);
  } catch (const LineError& e) {
    err << run.path << ":" << e.line << ": " << e.what() << '\n';
    return 1;
  }
  if (StopSignals::stopped()) return 1;
  if (rec.version != COVERPOINT_VERSION) {
    err << run.path << ": recorded by coverpoint " << rec.version << ", this is coverpoint "
        << COVERPOINT_VERSION << ": a replay plays only on the version that recorded it\n";
    return 1;
  }
  try {
    const ThrowawaySave dir;
    {
      Log log;
      SettingsStore store(dir.path(), log);
      for (const auto& e : rec.save) {
        if (e.type == SettingsStore::Entry::Type::Int) {
          store.setInt(e.key, e.i);
        } else {
          store.setFloat(e.key, e.f);
        }
      }
    }
    GameOptions go;
    go.dataDir = dir.path();
    go.contentDir = contentDirectory();
    go.seed = rec.seed;
    go.headless = true;
    go.logSink = [&err](std::string_view line) { err << line << '\n'; };
    Game game(go);
    game.service<Platform>().ads();  // made before the first frame in the recorded run too
    prepareGame(game);
    std::unique_ptr<ReplayView> view;
    if (run.view && !(view = run.view(game))) return 3;
    Engine& engine = game.engine();
    Player player(game, rec.step);
    std::string failure;
    const Input* failed = nullptr;
    bool stopped = false;
    const auto step = [&] {
      engine.step(rec.step);
      if ((view && !view->afterFrame(rec.step)) || StopSignals::stopped()) stopped = true;
    };
    for (const Input& in : rec.inputs) {
      while (engine.frameCount() < in.frame && failure.empty() && !stopped) step();
      if (!failure.empty() || stopped) break;
      if (in.posted) {
        engine.input().post([&player, &failure, &failed, &in] {
          if (!failure.empty()) return;
          failure = player.apply(in);
          if (!failure.empty()) failed = &in;
        });
      } else {
        failure = player.apply(in);
        if (!failure.empty()) failed = &in;
      }
    }
    while (engine.frameCount() < rec.endFrame && failure.empty() && !stopped) step();
    if (!failure.empty()) {
      err << run.path << ":" << failed->line << ": at frame " << failed->frame
          << " the replay went another way than recorded: " << failure << '\n';
      return 1;
    }
    if (StopSignals::stopped()) return 1;
    const json state = stateJson(game);
    out << jsonLine(state) << '\n';
    out.flush();
    if (stopped) return 0;
    if (view) view->ended();
    if (state["state"].dump() != rec.endState.dump()) {
      err << run.path << ": the replay ended in another state than recorded: "
          << shownExcerpt(jsonLine(json{{"state", rec.endState}}), 2000) << '\n';
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    err << "coverpoint: replay: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace cp::app
