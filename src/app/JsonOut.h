#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace cp {
class Game;
class Engine;
class GameObject;
}  // namespace cp

namespace cp::app {

// A float as JSON in its shortest decimal form (0.1f prints as 0.1, not 0.10000000149).
nlohmann::json jsonFloat(float value);

nlohmann::json sceneJson(const Engine& engine);
nlohmann::json timeJson(const Engine& engine);
nlohmann::json stateJson(Game& game);
nlohmann::json prefsJson(Game& game);
nlohmann::json textsJson(Engine& engine);
nlohmann::json uiJson(Engine& engine);
// The components of one object that show something: camera, texts, audio sources, animators.
nlohmann::json componentsJson(GameObject& go);

}  // namespace cp::app
