/*
 * Small helpers for building a mission scene: padded level names, yaw-only placement of marker
 * objects, and the component types handed to the kit's builders.
 */
#include "scenes/mission/MissionParts.h"

#include <cstdio>

#include "mission/CharacterHealth.h"
#include "mission/CharacterHealthBar.h"
#include "mission/FollowBulletGun.h"
#include "mission/FollowBulletProjectile.h"
#include "mission/GamePlay.h"
#include "mission/MissionEnemyAI.h"
#include "platform/engine/Engine.h"

namespace cp {

// Pads but never cuts: 7 gives "07", 123 gives "123".
std::string MissionParts::twoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string MissionParts::levelName(int n) { return "Level" + twoDigits(n); }

glm::quat MissionParts::yawRotation(float degrees) { return eulerToQuat({0.f, degrees, 0.f}); }

GameObject& MissionParts::marker(Engine& engine, Transform& parent, const std::string& name,
                                 glm::vec3 position, float yaw, bool active) {
  GameObject& m = engine.createObject(name, &parent);
  m.transform().setPosition(position);
  m.transform().setRotation(yawRotation(yaw));
  m.setActive(active);
  return m;
}

// MissionHud::buildBars casts what kit::buildHealthBar returns straight to CharacterHealthBar, so
// the useHealthBar entry must stay that type or one derived from it.
kit::KitTypes MissionParts::missionTypes() {
  kit::KitTypes types;
  types.useHealth<CharacterHealth>()
      .useEnemyAI<MissionEnemyAI>()
      .useGun<FollowBulletGun>()
      .useProjectile<FollowBulletProjectile>()
      .useHealthBar<CharacterHealthBar>();
  return types;
}

// The character must already carry a CharacterHealth: the pointer is dereferenced without a null
// check.
CharacterHealth& MissionParts::roleOf(GameObject& character) {
  return *character.getComponent<CharacterHealth>();
}

}  // namespace cp
