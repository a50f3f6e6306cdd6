/*
 * Turns live engine and game state into JSON for printing and recording. The scene, time, state,
 * texts and ui builders wrap their data under one key of that name, while prefsJson and
 * componentsJson return the bare object or list. Floats pass through jsonFloat so that they print
 * short yet read back exactly, and jsonLine makes the final text. The builders rely on nlohmann's
 * brace rule: a list made up of pairs that start with a string becomes an object, and other lists
 * become arrays.
 */
#include "app/JsonOut.h"

#include <charconv>
#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TreeWalk.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/Game.h"

namespace cp::app {

using nlohmann::json;

json jsonFloat(float value) {
  // The shortest form of a float is far below 32 characters, so the error branch below is only a
  // fallback.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return static_cast<double>(value);
  // to_chars writes no terminating null, so the digits are copied into a string before strtod
  // reads them. NaN becomes "nan", fails the equality test below and leaves through the last
  // return; nlohmann prints NaN and infinities as null.
  const double shortest = std::strtod(std::string(buf, end).c_str(), nullptr);
  // Read back as a double and narrowed, the shortest decimal is the same float all but always;
  // where it is not, the float's exact value is, so a recording replays to the bit.
  if (static_cast<float>(shortest) == value) return shortest;
  return static_cast<double>(value);
}

std::string jsonLine(const json& j) {
  // An indent of -1 keeps the output on one line, and false leaves valid non-ASCII text unescaped.
  // The default error handler would throw on invalid UTF-8 instead of replacing it.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string validUtf8(std::string_view text) {
  // A JSON string of the bytes, dumped with replacement and read back: one rule for both.
  const std::string quoted = jsonLine(json(std::string(text)));
  return json::parse(quoted).get<std::string>();
}

json sceneJson(const Engine& engine) {
  return {{"scene", {{"name", engine.activeSceneName()}, {"index", engine.activeSceneIndex()}}}};
}

json timeJson(const Engine& engine) {
  return {{"time",
           {{"timeScale", jsonFloat(engine.timeScale())},
            {"time", jsonFloat(static_cast<float>(engine.time()))},
            {"frame", engine.frameCount()}}}};
}

json stateJson(Game& game) {
  const GameConstantLocal& s = game.constants();
  // The keys repeat the field names of GameConstantLocal letter for letter, underscores and odd
  // spellings included. Renaming one here changes the output for whoever reads it.
  json j = json::object();
  j["LevelNo"] = s.LevelNo;
  j["MaxLevels"] = s.MaxLevels;
  j["killsCount"] = s.killsCount;
  j["headshotCount"] = s.headshotCount;
  j["lastEnemyCount"] = s.lastEnemyCount;
  j["BackFromStoreScene"] = s.BackFromStoreScene;
  j["lifeAtEnd"] = s.lifeAtEnd;
  j["allyLifeAtEnd"] = s.allyLifeAtEnd;
  j["timeAtEnd"] = s.timeAtEnd;
  j["OnliFireWhenPlayerIsNotMoving"] = s.OnliFireWhenPlayerIsNotMoving;
  j["_playerKilled"] = s._playerKilled;
  j["_allyKilled"] = s._allyKilled;
  j["_levelCleared"] = s._levelCleared;
  j["_timeUP"] = s._timeUP;
  j["_civilianKilled"] = s._civilianKilled;
  j["_prisonDoorUnlocked"] = s._prisonDoorUnlocked;
  j["HeadShotsRequired"] = s.HeadShotsRequired;
  j["CompleterInGivenTimeRequired"] = jsonFloat(s.CompleterInGivenTimeRequired);
  j["HealthMoreThen50Required"] = s.HealthMoreThen50Required;
  j["BreakPrisonLockRequired"] = s.BreakPrisonLockRequired;
  j["AllyHealthMoreThen50Required"] = s.AllyHealthMoreThen50Required;
  j["gameState"] = toString(s.gameState);
  return {{"state", j}};
}

json prefsJson(Game& game) {
  json j = json::object();
  // Keys are cleaned before use, so two stored keys that differ only in their invalid bytes can
  // end up as one, the later entry replacing the earlier. An entry that is not an Int is written
  // as a float.
  for (const auto& e : game.settings().entries()) {
    if (e.type == SettingsStore::Entry::Type::Int) {
      j[validUtf8(e.key)] = e.i;
    } else {
      j[validUtf8(e.key)] = jsonFloat(e.f);
    }
  }
  return j;
}

json textsJson(Engine& engine) {
  json j = json::object();
  forEachActive(engine, [&](GameObject& go) {
    // Keyed by path, so of two objects with the same path the one visited last wins. Disabled
    // texts are left out here, while uiJson lists them with an "enabled" flag.
    if (Text* t = go.getComponent<Text>(); t && t->enabled()) j[go.path()] = t->text;
  });
  return {{"texts", j}};
}

json uiJson(Engine& engine, glm::vec2 windowSize) {
  json list = json::array();
  forEachActive(engine, [&](GameObject& go) {
    // Goes through components rather than objects, so an object carrying both an image and a
    // button gives two entries with the same path.
    for (const auto& c : go.components()) {
      // Stays null unless one of the casts below matches, which is how other components are
      // recognised and skipped further down.
      json w;
      if (auto* b = dynamic_cast<Button*>(c.get())) {
        w = {{"path", go.path()}, {"kind", "button"}, {"interactable", b->interactable}};
        json handlers = json::array();
        for (const auto& binding : b->bindings()) {
          json h = {{"handler", binding.handler}};
          // Optional keys are written only when they say something: "arg" when the binding has
          // one, "event" for a press or a release but not for a plain click.
          if (binding.arg) h["arg"] = *binding.arg;
          if (binding.event == Button::Event::PressDown) h["event"] = "press";
          if (binding.event == Button::Event::Release) h["event"] = "release";
          handlers.push_back(h);
        }
        // One binding is flattened into "handler" and "arg" on the widget itself, several become a
        // "handlers" list, and a button with none gets neither key. A reader has to accept all
        // three shapes.
        if (handlers.size() == 1) {
          w["handler"] = handlers[0]["handler"];
          if (handlers[0].contains("arg")) w["arg"] = handlers[0]["arg"];
        } else if (!handlers.empty()) {
          w["handlers"] = handlers;
        }
      } else if (auto* img = dynamic_cast<Image*>(c.get())) {
        w = {{"path", go.path()},
             {"kind", "image"},
             {"fill", jsonFloat(img->fillAmount)},
             {"enabled", img->enabled()}};
      } else if (auto* s = dynamic_cast<Slider*>(c.get())) {
        w = {{"path", go.path()}, {"kind", "slider"}, {"value", jsonFloat(s->value())}};
      } else if (auto* tg = dynamic_cast<Toggle*>(c.get())) {
        w = {{"path", go.path()}, {"kind", "toggle"}, {"value", tg->isOn()}};
      } else if (auto* sb = dynamic_cast<Scrollbar*>(c.get())) {
        w = {{"path", go.path()}, {"kind", "scrollbar"}, {"value", jsonFloat(sb->value())}};
      } else if (auto* t = dynamic_cast<Text*>(c.get())) {
        w = {{"path", go.path()}, {"kind", "text"}, {"text", t->text}, {"enabled", t->enabled()}};
      }
      if (w.is_null()) continue;
      // The default window size of zero means there is no window to measure against, so "rect" is
      // left out.
      if (const auto* rt = go.getComponent<RectTransform>(); rt && windowSize.x > 0.f) {
        const ScreenRect r = screenRect(*rt, windowSize);
        w["rect"] = {jsonFloat(r.x), jsonFloat(r.y), jsonFloat(r.w), jsonFloat(r.h)};
      }
      list.push_back(w);
    }
  });
  return {{"ui", list}};
}

namespace {
json colourJson(const glm::vec4& c) {
  // Four plain numbers do not form string-keyed pairs, so this becomes the array [r, g, b, a].
  return {jsonFloat(c.r), jsonFloat(c.g), jsonFloat(c.b), jsonFloat(c.a)};
}
}  // namespace

// What a tester looks for on an object: what its camera, texts, sounds and animators show.
json componentsJson(GameObject& go) {
  json list = json::array();
  for (const auto& c : go.components()) {
    json j;
    if (auto* camera = dynamic_cast<Camera*>(c.get())) {
      j = {{"kind", "camera"}, {"fieldOfView", jsonFloat(camera->fieldOfView)}};
    } else if (auto* t = dynamic_cast<Text*>(c.get())) {
      j = {{"kind", "text"},
           {"text", t->text},
           {"color", colourJson(t->color)},
           {"fontSize", t->fontSize}};
    } else if (auto* a = dynamic_cast<AudioSource*>(c.get())) {
      j = {{"kind", "audioSource"},
           {"clip", a->clip ? json(a->clip->name) : json(nullptr)},
           {"playing", a->isPlaying()},
           {"volume", jsonFloat(a->volume)}};
    } else if (auto* animator = dynamic_cast<Animator*>(c.get())) {
      j = {{"kind", "animator"},
           {"state", animator->state()},
           {"speed", jsonFloat(animator->speed)}};
    } else {
      // Skips components of other kinds before the shared "enabled" flag is added, so that the
      // list holds no entry without a "kind".
      continue;
    }
    j["enabled"] = c->enabled();
    list.push_back(std::move(j));
  }
  return list;
}

}  // namespace cp::app
