/*
 * Runs a script of text commands against a built game, one line at a time, and prints the game's
 * state as JSON lines when asked. The command table is built once; each line is split into words,
 * matched to a table entry, checked for its argument count and run on a shared context. That
 * context carries the frame step, the quit flag, the strip's counters and a window run's
 * callbacks, so a command can change what later ones do. Errors travel as exceptions up to the
 * line loop, which adds the file and line number and ends the run with code 1.
 */
#include "app/ScriptDriver.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/JsonOut.h"
#include "app/Replay.h"
#include "flow/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TreeWalk.h"
#include "platform/prefs/SettingsStore.h"
#include "platform/ui/Pressable.h"
#include "platform/ui/Slider.h"
#include "state/Game.h"

namespace cp::app {

using nlohmann::json;

// Quit is tested before each step, so a context that has already quit steps nothing, and a quit
// raised during a frame ends the loop once that frame has been shown.
void ScriptContext::frames(long count) {
  Engine& engine = game.engine();
  for (long i = 0; i < count && !quit; ++i) {
    engine.step(step);
    frameShown();
    // The exit panel's confirm asks the device to quit: the run ends there.
    if (game.hasService<Platform>() && game.service<Platform>().device().quitRequested())
      quit = true;
  }
}

// The countdown drops only while a strip is on and a screenshot callback exists. With stripFrames
// at 3 it runs 3, 2, 1 and takes the picture on the third frame, then reloads, so the next comes
// on the sixth.
void ScriptContext::frameShown() {
  if (afterFrame) afterFrame();
  if (stripFrames <= 0 || !screenshot || --stripCountdown > 0) return;
  stripCountdown = stripFrames;
  // 32 bytes hold even a 19-digit shot number: 6 characters before it, 4 after and the terminator
  // make 30.
  char name[32];
  std::snprintf(name, sizeof name, "strip-%04ld.png", ++stripShots);
  screenshot((std::filesystem::path(stripDir) / name).string());
}

// Rounds to the nearest whole frame: at a step of 1/60, 0.5 gives 30 frames, while 0.005 is 0.3 of
// a frame and gives none.
void ScriptContext::seconds(float s) { frames(std::lround(static_cast<double>(s) / step)); }

namespace {

bool pathMatches(const std::string& path, const std::string& name) {
  if (path == name) return true;
  // The slash test keeps whole names apart: "Play" matches "Canvas/Main/Play" but not
  // "Canvas/Main/Replay". The strict size test comes first, so the index of that slash cannot wrap
  // below zero.
  return path.size() > name.size() &&
         path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         path[path.size() - name.size() - 1] == '/';
}

void pressButton(ScriptContext& ctx, Button::Event event, const std::vector<std::string>& args) {
  // Stays empty when the script gives no ARG, which the lookup can tell from an ARG of 0.
  std::optional<int> arg;
  if (args.size() > 1) arg = static_cast<int>(parseInt(args[1], "ARG"));
  Button* b = findPressable(ctx.game.engine(), args[0], arg, event);
  if (!b) {
    throw ScriptError("no active, interactable button bound to " + args[0] +
                      (arg ? " " + std::to_string(*arg) : std::string()));
  }
  b->fire(event);
}

// The rule `prefs set` holds keys to, so a script stores nothing the command line would refuse.
void checkKey(const std::string& key) {
  if (const std::string problem = SettingsStore::keyProblem(key); !problem.empty()) {
    throw ScriptError("KEY: " + problem);
  }
}

json objectJson(GameObject& go) {
  const glm::vec3 p = go.transform().position();
  return {{"object",
           {{"path", go.path()},
            {"activeSelf", go.activeSelf()},
            {"activeInHierarchy", go.activeInHierarchy()},
            {"position", {jsonFloat(p.x), jsonFloat(p.y), jsonFloat(p.z)}},
            {"components", componentsJson(go)}}}};
}

}  // namespace

// Walks all objects before deciding, so a second match is an error rather than a silent pick. An
// exact path gets no preference: with both "Play" and "Canvas/Play" present, "Play" is ambiguous
// and only the longer name is accepted.
GameObject& ScriptContext::object(const std::string& name) const {
  std::vector<GameObject*> matches;
  forEachObject(game.engine(), [&](GameObject& go) {
    if (pathMatches(go.path(), name)) matches.push_back(&go);
  });
  if (matches.empty()) throw ScriptError("no object named '" + name + "'");
  if (matches.size() > 1) {
    std::string list;
    // Names four matches at most; a fifth shows only as the trailing dots.
    for (std::size_t i = 0; i < matches.size() && i < 4; ++i) {
      list += (i ? ", " : "") + matches[i]->path();
    }
    throw ScriptError("'" + name + "' is ambiguous: " + list + (matches.size() > 4 ? ", ..." : ""));
  }
  return *matches.front();
}

void addCoreCommands(CommandTable& t) {
  t.push_back({"wait", "wait SECONDS", 1, 1, [](ScriptContext& c, const auto& a) {
                 const float s = parseFloat(a[0], "SECONDS");
                 if (s < 0 || s > kMaxWaitSeconds) {
                   throw ScriptError("SECONDS must lie between 0 and " +
                                     std::to_string(static_cast<int>(kMaxWaitSeconds)));
                 }
                 c.seconds(s);
               }});
  t.push_back({"frames", "frames N", 1, 1, [](ScriptContext& c, const auto& a) {
                 const long n = parseInt(a[0], "N");
                 if (n < 0 || n > kMaxFrames) {
                   throw ScriptError("N must lie between 0 and " + std::to_string(kMaxFrames));
                 }
                 c.frames(n);
               }});
  // Like press and release below, this fires the event without stepping a frame; a script holds a
  // button by putting `wait` or `frames` between the two.
  t.push_back({"click", "click HANDLER [ARG]", 1, 2,
               [](ScriptContext& c, const auto& a) { pressButton(c, Button::Event::Click, a); }});
  t.push_back({"press", "press HANDLER [ARG]", 1, 2, [](ScriptContext& c, const auto& a) {
                 pressButton(c, Button::Event::PressDown, a);
               }});
  t.push_back({"release", "release HANDLER [ARG]", 1, 2,
               [](ScriptContext& c, const auto& a) { pressButton(c, Button::Event::Release, a); }});
  t.push_back({"slide", "slide NAME VALUE", 2, 2, [](ScriptContext& c, const auto& a) {
                 GameObject& go = c.object(a[0]);
                 Slider* s = go.getComponent<Slider>();
                 if (!s) throw ScriptError("'" + go.path() + "' has no slider");
                 s->setValue(parseFloat(a[1], "VALUE"));
               }});
  t.push_back({"toggle", "toggle NAME", 1, 1, [](ScriptContext& c, const auto& a) {
                 GameObject& go = c.object(a[0]);
                 Toggle* tg = go.getComponent<Toggle>();
                 if (!tg) throw ScriptError("'" + go.path() + "' has no toggle");
                 // Flips the present state, so the result depends on what the toggle showed
                 // before, and two calls in a row restore it.
                 tg->setIsOn(!tg->isOn());
               }});
  t.push_back({"pref-int", "pref-int KEY VALUE", 2, 2,
               [](ScriptContext& c, const auto& a) {
                 // Checked before the value is parsed and stored, so a refused key leaves the
                 // settings untouched.
                 checkKey(a[0]);
                 c.game.settings().setInt(a[0], static_cast<int>(parseInt(a[1], "VALUE")));
               },
               true});
  t.push_back({"pref-float", "pref-float KEY VALUE", 2, 2,
               [](ScriptContext& c, const auto& a) {
                 checkKey(a[0]);
                 c.game.settings().setFloat(a[0], parseFloat(a[1], "VALUE"));
               },
               true});
  t.push_back(
      {"print", "print scene|time|state|prefs|texts|ui|object NAME|log", 1, 2,
       [](ScriptContext& c, const auto& a) {
         Engine& e = c.game.engine();
         const std::string& what = a[0];
         // The table allows two arguments for the sake of `object` alone, so the other items turn
         // away a second one here.
         if (what != "object" && a.size() > 1) {
           throw ScriptError("print " + what + " takes no argument");
         }
         json out;
         if (what == "scene") {
           out = sceneJson(e);
         } else if (what == "time") {
           out = timeJson(e);
         } else if (what == "state") {
           out = stateJson(c.game);
         } else if (what == "prefs") {
           out = {{"prefs", prefsJson(c.game)}};
         } else if (what == "texts") {
           out = textsJson(e);
         } else if (what == "ui") {
           out = uiJson(e, {static_cast<float>(c.windowWidth), static_cast<float>(c.windowHeight)});
         } else if (what == "log") {
           out = {{"log", c.game.log().takeNew()}};
         } else if (what == "object") {
           // `print object` without a name passes the table's minimum of one argument and is
           // caught here, before a[1] is read.
           if (a.size() != 2) throw ScriptError("usage: print object NAME");
           out = objectJson(c.object(a[1]));
         } else {
           throw ScriptError("print: unknown item '" + what + "'");
         }
         c.out << jsonLine(out) << '\n';
         // Flushed per line, so a program reading through a pipe gets the answer before the next
         // command runs.
         c.out.flush();
       }});
  t.push_back({"strip", "strip SECONDS DIR", 1, 2, [](ScriptContext& c, const auto& a) {
                 if (!c.screenshot) throw ScriptError("strip needs a window (run with --window)");
                 const float every = parseFloat(a[0], "SECONDS");
                 // Written as a negated test so that NaN, for which every comparison is false, is
                 // refused too.
                 if (!(every >= 0.f) || every > kMaxWaitSeconds) {
                   throw ScriptError("strip: SECONDS must lie between 0 and " +
                                     std::to_string(static_cast<int>(kMaxWaitSeconds)));
                 }
                 // An interval that rounds to 0 frames turns the strip off, which is why DIR is
                 // required only above 0.
                 c.stripFrames = std::lround(static_cast<double>(every) / c.step);
                 if (c.stripFrames > 0 && a.size() < 2) {
                   throw ScriptError("strip: which folder? (strip SECONDS DIR)");
                 }
                 if (a.size() > 1) c.stripDir = a[1];
                 // Starts a full interval from now. The shot number is not reset, so a second
                 // strip continues the numbering.
                 c.stripCountdown = c.stripFrames;
               }});
  t.push_back({"quit", "quit", 0, 0, [](ScriptContext& c, const auto&) { c.quit = true; }});
  t.push_back({"screenshot", "screenshot FILE", 1, 1, [](ScriptContext& c, const auto& a) {
                 if (!c.screenshot)
                   throw ScriptError("screenshot needs a window (run with --window)");
                 c.screenshot(a[0]);
               }});
}

// Wraps the print command's present function in one that tests for the new item first and hands
// anything else on. Items therefore chain, the latest added being asked first and the core's
// unknown-item error coming last. Without a `print` entry in the table nothing is added.
void addPrintItem(CommandTable& table, const std::string& item,
                  std::function<std::string(ScriptContext&)> itemJson) {
  for (Command& cmd : table) {
    if (cmd.name != "print") continue;
    auto before = std::move(cmd.run);
    cmd.usage += "|" + item;
    cmd.run = [before = std::move(before), item, itemJson = std::move(itemJson)](
                  ScriptContext& c, const std::vector<std::string>& a) {
      if (a.front() != item) return before(c, a);
      if (a.size() > 1) throw ScriptError("print " + item + " takes no argument");
      c.out << itemJson(c) << '\n';
      c.out.flush();
    };
    return;
  }
}

const CommandTable& commandTable() {
  static const CommandTable table = [] {
    CommandTable t;
    // The core group comes first because it creates `print`, which addPrintItem must find in the
    // table.
    addCoreCommands(t);
    addAdsCommands(t);
    addMissionCommands(t);
    addMenuCommands(t);
    addBotCommands(t);
    return t;
  }();
  return table;
}

int runScript(ScriptContext& ctx, const std::string& path, std::ostream& err) {
  std::ifstream in(path);
  if (!in) {
    err << path << ": cannot open script\n";
    return 1;
  }
  std::string line;
  int number = 0;
  bool tooLong = false;
  // Quit is tested before reading, so the lines after a quit are never run and the script still
  // returns 0.
  while (!ctx.quit && readLimitedLine(in, line, kMaxScriptLine, tooLong)) {
    // Counted before blank lines are skipped, so the number in an error matches the one an editor
    // shows.
    ++number;
    if (tooLong) {
      err << path << ":" << number << ": " << tooLongMessage(kMaxScriptLine) << '\n';
      return 1;
    }
    try {
      std::vector<std::string> parts = splitWords(line);
      if (parts.empty()) continue;
      const std::string name = parts.front();
      parts.erase(parts.begin());
      const Command* cmd = nullptr;
      for (const auto& c : commandTable()) {
        if (c.name == name) cmd = &c;
      }
      if (!cmd) throw ScriptError("unknown command '" + name + "'");
      if (parts.size() < cmd->minArgs || parts.size() > cmd->maxArgs) {
        throw ScriptError("usage: " + cmd->usage);
      }
      cmd->run(ctx, parts);
      // Recorded only after the command has run, so one that throws leaves no line in the
      // recording.
      if (Recorder* recorder = cmd->direct ? Recorder::of(ctx.game) : nullptr) {
        // The name was taken off for the argument count and goes back on here: `pref-int Level 3`
        // is recorded as the three words "pref-int", "Level", "3".
        parts.insert(parts.begin(), name);
        recorder->direct("script", parts);
      }
    } catch (const std::exception& e) {
      // Whatever standard exception a command throws ends the script here; what earlier lines did
      // to the game stays done.
      err << path << ":" << number << ": " << e.what() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace cp::app
