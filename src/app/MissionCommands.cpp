/*
 * Gives scripts a view of the running mission and two ways to hurt its characters. The print item
 * gathers level, time, living enemies by wave and health values into one JSON object, while kill
 * and damage look a character up by name and send the hit through CharacterHealth::Deal. Lookups
 * that fail throw ScriptError.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>

#include "app/JsonOut.h"
#include "app/ScriptDriver.h"
#include "mission/CharacterHealth.h"
#include "mission/GamePlay.h"
#include "mission/TargetObjective.h"
#include "platform/engine/Engine.h"
#include "platform/kit/HealthBar.h"
#include "state/Game.h"

namespace cp::app {

using nlohmann::json;

namespace {

int livingIn(const GameObject& wave) {
  int alive = 0;
  // Looks at direct children alone; those without a CharacterHealth do not count.
  for (int i = 0; i < wave.transform().childCount(); ++i) {
    const auto* h = wave.transform().child(i).gameObject().getComponent<CharacterHealth>();
    if (h && h->health > 0.f) ++alive;
  }
  return alive;
}

// The health of the first active character with that role, or null.
json roleHealth(Engine& engine, bool (*is)(const CharacterHealth&)) {
  json found = nullptr;
  for (GameObject* root : engine.roots()) {
    std::vector<CharacterHealth*> all;
    root->getComponentsInChildren(all);
    for (CharacterHealth* h : all) {
      // Returns at the first match, so with several characters in the role the rest are ignored.
      if (is(*h)) return jsonFloat(h->health);
    }
  }
  return found;
}

json missionJson(Game& game) {
  GamePlay* gp = GamePlay::current(game);
  if (!gp) throw ScriptError("print mission: no mission is running");
  Engine& engine = game.engine();
  // Without a TargetObjective the list stays empty and both counts stay 0; the rest of the report
  // is still made.
  json waves = json::array();
  int childCount = 0;
  int steps = 0;
  if (GameObject* o = engine.find("TargetObjective")) {
    if (auto* objective = o->getComponent<TargetObjective>()) {
      childCount = objective->childCount();
      steps = objective->stepCount();
      for (int k = 0; k < steps; ++k) {
        const GameObject* wave = objective->wave(k);
        // A missing wave counts as 0 instead of being skipped, so position k in the list is always
        // step k.
        waves.push_back(wave ? livingIn(*wave) : 0);
      }
    }
  }
  // Null means there is no player health to read, which differs from a health of 0.
  json playerHealth = nullptr;
  if (kit::Health* h = gp->playerHealth()) playerHealth = jsonFloat(h->health);
  return {
      {"mission",
       {{"level", game.constants().LevelNo},
        {"timeCount", jsonFloat(gp->timeLeft())},
        {"isEnd", gp->ended()},
        {"ChildCount", childCount},
        {"steps", steps},
        {"waveAlive", waves},
        {"playerHealth", playerHealth},
        {"allyHealth", roleHealth(engine, [](const CharacterHealth& h) { return h.IsAlly; })}}}};
}

CharacterHealth& healthOf(ScriptContext& c, const std::string& name) {
  GameObject& o = c.object(name);
  auto* h = o.getComponent<CharacterHealth>();
  if (!h) throw ScriptError("'" + o.path() + "' has no character health");
  return *h;
}

}  // namespace

void addMissionCommands(CommandTable& table) {
  addPrintItem(table, "mission", [](ScriptContext& c) { return missionJson(c.game).dump(); });
  table.push_back({"kill", "kill NAME [head]", 1, 2, [](ScriptContext& c, const auto& a) {
                     // The table's limits already hold the count to one or two words, so just the
                     // second word's value needs checking.
                     if (a.size() == 2 && a[1] != "head") {
                       throw ScriptError("kill: the second word may only be 'head'");
                     }
                     CharacterHealth& h = healthOf(c, a[0]);
                     // The floor keeps the division below from dividing by zero.
                     const float multiplier = std::max(h.damageMultiplier, 1e-3f);
                     // Deals enough to pass the larger of current and full health after scaling:
                     // health 40, full 100 and multiplier 0.5 give 202, and half of that is 101.
                     h.Deal((std::max(h.health, h.maxHealth) + 1.f) / multiplier, a.size() == 2);
                   },
                   true});
  table.push_back({"damage", "damage NAME AMOUNT", 2, 2, [](ScriptContext& c, const auto& a) {
                     const float amount = parseFloat(a[1], "AMOUNT");
                     // Zero is allowed and still goes through Deal.
                     if (amount < 0.f) throw ScriptError("damage: AMOUNT must not be negative");
                     healthOf(c, a[0]).Deal(amount, false);
                   },
                   true});
}

}  // namespace cp::app
