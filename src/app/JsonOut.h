#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace cp {
class Game;
class Engine;
}  // namespace cp

namespace cp::app {

// A float as JSON in its shortest decimal form (0.1f prints as 0.1, not 0.10000000149), which
// reads back (as a double, narrowed to float) to the same float.
nlohmann::json jsonFloat(float value);

nlohmann::json sceneJson(const Engine& engine);
nlohmann::json timeJson(const Engine& engine);
nlohmann::json stateJson(Game& game);
nlohmann::json prefsJson(Game& game);
nlohmann::json textsJson(Engine& engine);
nlohmann::json uiJson(Engine& engine);

}  // namespace cp::app
