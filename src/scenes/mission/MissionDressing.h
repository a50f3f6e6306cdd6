#pragma once

#include "mission/LevelFile.h"
#include "platform/engine/Shape.h"

namespace cp {

class Engine;
class GameObject;
class Transform;
struct LevelBuild;

// What a level stands among: the cover sets the player fights from, the ground and the arena's
// blocks (the towers and rooftops dressed as platforms), the prison's cell, door and lock, and
// the ally's covers. Shapes and colliders; the people are the cast's.
class MissionDressing {
 public:
  // One cover set per step under `coverManager`, shown when the player reaches that step.
  static void coverSets(Engine& engine, Transform& coverManager, const LevelBuild& c);
  // The cell, its door and lock, as a root of the scene with the door handler on it; moved under
  // the props once those exist.
  static GameObject& prison(Engine& engine, LevelBuild& c);
  // The ground and the arena's blocks cut at the level's far end, the prison put under them,
  // the allies' root with the ally's covers.
  static void props(Engine& engine, LevelBuild& c);
  // A solid block of the level: drawn in its colour and surface, and in the way of shots and
  // walks.
  static GameObject& solidBox(Engine& engine, Transform& parent, const std::string& name,
                              const LevelBox& box, glm::vec3 origin, glm::vec4 colour,
                              Shape::Surface surface);
};

}  // namespace cp
