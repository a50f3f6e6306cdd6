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
#include "app/RecordingFile.h"
#include "app/Runner.h"
#include "app/ScriptDriver.h"
#include "app/ScriptLine.h"
#include "app/ThrowawaySave.h"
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

// These words become the key of an input line, and `readInput()` maps the same three back to
// events, so both lists must change together.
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

// A control is named by its path, and by its place among the controls of its kind at that path
// in scene order, which tells apart two of the same path (a hidden copy of a panel, two buttons
// on one object). Only the objects along the path are visited, so a mission's thousands of
// objects cost nothing per input.
template <class Visit>
bool walkPath(GameObject& object, std::string_view rest, Visit& visit) {
  // Takes one name off the front: "Canvas/Main/Play" gives "Canvas" here and "Main/Play" for the
  // children. Without a slash, `substr(0, npos)` yields the whole rest, which marks the last
  // object of the path.
  const auto slash = rest.find('/');
  const std::string_view name = rest.substr(0, slash);
  // A mismatch drops the object with its whole subtree, which keeps the walk to the objects along
  // the path.
  if (object.name() != name) return false;
  if (slash == std::string_view::npos) return visit(object);
  const std::string_view below = rest.substr(slash + 1);
  const Transform& t = object.transform();
  // The loop goes on after a child that matched by name, since siblings may share one. Only a true
  // from `visit` ends it, and that true passes up through every level of the recursion.
  for (int i = 0; i < t.childCount(); ++i) {
    if (walkPath(t.child(i).gameObject(), below, visit)) return true;
  }
  return false;
}

// Each control of kind T on the objects at `path`, in scene order, until `visit` says stop.
template <class T, class Visit>
void forEachAtPath(const Engine& engine, std::string_view path, Visit visit) {
  // Returns true as soon as `visit` does, which stops the walk. The `dynamic_cast` also accepts
  // types derived from T, so they take part in the numbering.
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
  // The index is the number of T controls met at this path before `control` itself. With two
  // buttons on one object, the first gets n 0 and the second n 1. `controlAt()` must search with
  // the same T, or the count means something else.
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
  // The inverse of `controlJson()`: with index 1 the first control is passed over and the second
  // returned. The result stays null when the path holds too few controls of this type, which
  // `Player` reports as a departure from the recording.
  T* found = nullptr;
  int n = 0;
  forEachAtPath<T>(engine, path, [&](T& c) {
    if (n++ != index) return false;
    found = &c;
    return true;
  });
  return found;
}

// JSON has no literal for NaN or the infinities, and the library would dump them as null. They are
// written as strings that `Fields::number()` turns back into the same kind of value.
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

class Player {
 public:
  // `step` does not advance the game here; it is only passed on to script commands through their
  // context.
  Player(Game& game, float step) : game_(game), step_(step) {}

  // Carries the input out; an empty string, or what was not as recorded.
  std::string apply(const RecordedInput& in) {
    Engine& engine = game_.engine();
    switch (in.kind) {
      case RecordedInput::Kind::press: {
        Button* b = control<Button>(in);
        if (!b) return missing("button", in);
        if (!b->boundTo(in.event, in.handler, in.arg)) {
          return "the button '" + in.path + "' is not bound to " + in.handler;
        }
        if (!b->fire(in.event)) return "the button '" + in.path + "' cannot be pressed";
        return {};
      }
      case RecordedInput::Kind::slide: {
        Slider* s = control<Slider>(in);
        if (!s) return missing("slider", in);
        s->setValue(in.value);
        return {};
      }
      case RecordedInput::Kind::toggle: {
        Toggle* t = control<Toggle>(in);
        if (!t) return missing("toggle", in);
        t->setIsOn(in.on);
        return {};
      }
      case RecordedInput::Kind::scroll: {
        Scrollbar* s = control<Scrollbar>(in);
        if (!s) return missing("scroll bar", in);
        s->setValue(in.value);
        return {};
      }
      case RecordedInput::Kind::look: {
        kit::PlayerInput* p = control<kit::PlayerInput>(in);
        if (!p) return missing("player input", in);
        p->addLook(in.xy);
        return {};
      }
      case RecordedInput::Kind::touch:
        engine.input().touch().feedFrame(in.touches);
        return {};
      case RecordedInput::Kind::pointer:
        engine.input().touch().setPointer(in.xy.x, in.xy.y);
        return {};
      case RecordedInput::Kind::ad: {
        sdk::AdsNetwork& ads = game_.service<Platform>().ads();
        if (in.ad == sdk::AdsNetwork::ViewerAction::close) {
          ads.closeShownAd();
        } else {
          ads.completeRewardedVideo();
        }
        return {};
      }
      case RecordedInput::Kind::script:
        return runCommand(in.words);
      case RecordedInput::Kind::enter:
        game_.constants().LevelNo = in.level;
        engine.loadScene(SceneNames::kGamePlay);
        return {};
      case RecordedInput::Kind::check:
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
  T* control(const RecordedInput& in) const {
    return controlAt<T>(game_.engine(), in.path, in.n);
  }
  static std::string missing(const std::string& what, const RecordedInput& in) {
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
    // Does nothing more if the run already finished or never started. It reads the game's state,
    // so the game must outlive the recorder.
    finish();
  } catch (const std::exception&) {
    // Unwinding already: the error that ended the run is the one to report.
  }
}

Recorder* Recorder::of(Game& game) {
  // Null both when no recorder is set and when the one set is of another type.
  return dynamic_cast<Recorder*>(game.engine().input().recorder());
}

void Recorder::start() {
  if (started_) return;
  sdk::AdsNetwork& ads = game_.service<Platform>().ads();
  const json header = {{"format", kRecordingFormat},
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

// `kind` and `value` must have a form `readInput()` knows, such as "script" with a list of words
// or "enter" with a level number.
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
  // The first binding for this event stands for the press, and one line is written however many
  // match, since the replay fires the event once. The handler and argument are there for the
  // `boundTo()` check in `Player::apply()`.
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
                    {"phase", touchPhaseWord(t.phase)},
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
  } catch (const RecordingError& e) {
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
    const ThrowawaySave dir("replay");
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
    prepareGame(game);
    std::unique_ptr<ReplayView> view;
    if (run.view && !(view = run.view(game))) return 3;
    Engine& engine = game.engine();
    Player player(game, rec.step);
    std::string failure;
    const RecordedInput* failed = nullptr;
    bool stopped = false;
    const auto step = [&] {
      engine.step(rec.step);
      if ((view && !view->afterFrame(rec.step)) || StopSignals::stopped()) stopped = true;
    };
    for (const RecordedInput& in : rec.inputs) {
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
