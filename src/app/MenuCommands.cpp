/*
 * Registers the script commands that feed touch and pointer input and that steer the menus to a
 * mission. Each table entry gives a name, a usage text, the least and greatest number of
 * arguments, and a lambda that does the work. The lambdas check their words first and throw
 * ScriptError on a bad one, before touching the game.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/ScriptDriver.h"
#include "menus/MenuPilot.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"

namespace cp::app {

namespace {

// The screen the rotators' pointer lives on: the main camera's, or the default window's.
glm::vec2 screenSize(Game& game) {
  // Asked for on each command, so the size follows whichever camera is the main one at that
  // moment.
  if (const Camera* camera = game.engine().mainCamera()) {
    return {static_cast<float>(camera->pixelWidth), static_cast<float>(camera->pixelHeight)};
  }
  return {1280.f, 720.f};
}

float viewportCoordinate(const std::string& text, const char* what) {
  const float v = parseFloat(text, what);
  // Both ends are accepted, so 0 and 1 reach the edges of the screen.
  if (v < 0.f || v > 1.f) {
    throw ScriptError(std::string(what) + " is a viewport position from 0 to 1, got '" + text +
                      "'");
  }
  return v;
}

}  // namespace

void addMenuCommands(CommandTable& t) {
  t.push_back({"touch-move", "touch-move DX", 1, 1, [](ScriptContext& c, const auto& a) {
                 // One frame of finger 0 moving DX pixels across, seen by the next frame.
                 c.game.engine().input().touch().feedMove(parseFloat(a[0], "DX"));
               }});
  t.push_back({"pointer", "pointer X Y", 2, 2, [](ScriptContext& c, const auto& a) {
                 const float x = viewportCoordinate(a[0], "X");
                 const float y = viewportCoordinate(a[1], "Y");
                 const glm::vec2 size = screenSize(c.game);
                 // On a screen of 1280 by 720, "pointer 0.5 0.25" lands on pixel (640, 180).
                 c.game.engine().input().touch().setPointer(x * size.x, y * size.y);
               }});
  t.push_back({"to-mission", "to-mission LEVEL", 1, 1, [](ScriptContext& c, const auto& a) {
                 const long level = parseInt(a[0], "LEVEL");
                 // Checked while still a long, so the cast to int below cannot cut the value.
                 if (level < 1 || level > c.game.constants().MaxLevels) {
                   throw ScriptError("LEVEL must be from 1 to " +
                                     std::to_string(c.game.constants().MaxLevels));
                 }
                 // The pilot has no clock of its own; it advances the game through c.frames.
                 MenuPilot pilot(c.game, [&c](int n) { c.frames(n); });
                 const MenuPilot::Result r = pilot.toMission(static_cast<int>(level));
                 c.out << nlohmann::json{{"toMission",
                                          {{"level", level}, {"ok", r.ok}, {"message", r.message}}}}
                              .dump()
                       << '\n';
                 // The result line is written and flushed before any throw, so a failed attempt
                 // also leaves its JSON record, with the reason in "message".
                 c.out.flush();
                 if (!r) throw ScriptError("to-mission " + a[0] + ": " + r.message);
               }});
}

}  // namespace cp::app
