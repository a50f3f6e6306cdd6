#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "platform/kit/KitTypes.h"

namespace cp {

class CharacterHealth;
class Engine;
class GameObject;
class Transform;

// Small pieces every part of the mission builder uses: the names its objects go by, its marker
// objects, and the kit's parts the mission swaps in.
class MissionParts {
 public:
  static std::string twoDigits(int n);          // "07"
  static std::string levelName(int n);          // "Level07"
  static glm::quat yawRotation(float degrees);  // about +y
  // An empty object at a place, turned `yaw` degrees about +y.
  static GameObject& marker(Engine& engine, Transform& parent, const std::string& name,
                            glm::vec3 position, float yaw, bool active);
  static kit::KitTypes missionTypes();
  // The mission's health on a character: who it is (player, enemy, ally, civilian, lock).
  static CharacterHealth& roleOf(GameObject& character);
};

}  // namespace cp
