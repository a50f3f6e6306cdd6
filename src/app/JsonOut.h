#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cp {
class Game;
class Engine;
class GameObject;
}  // namespace cp

namespace cp::app {

// A float as JSON in its shortest decimal form (0.1f prints as 0.1, not 0.10000000149), which
// reads back (as a double, narrowed to float) to the same float.
nlohmann::json jsonFloat(float value);

// One JSON line's text. Bytes that are not UTF-8 (a key another program wrote into the save) are
// printed as U+FFFD rather than failing the whole line.
std::string jsonLine(const nlohmann::json& j);
// The same replacement, for a text used as a key: the key read back is the key printed.
std::string validUtf8(std::string_view text);

nlohmann::json sceneJson(const Engine& engine);
nlohmann::json timeJson(const Engine& engine);
nlohmann::json stateJson(Game& game);
nlohmann::json prefsJson(Game& game);
nlohmann::json textsJson(Engine& engine);
// With a window size (a window run), each widget also has its "rect" [x, y, w, h] in window
// pixels from the window's top-left corner.
nlohmann::json uiJson(Engine& engine, glm::vec2 windowSize = glm::vec2(0.f));
// The components of one object that show something: camera, texts, audio sources, animators.
nlohmann::json componentsJson(GameObject& go);

}  // namespace cp::app
