#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mission/LevelFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/kit/KitTypes.h"

namespace cp {

// What the parts of one level share while it is built: its data and place, and the objects
// each part leaves for the next (the dressing's props and prison, the cast's people).
struct LevelBuild {
  int n = 0;
  const LevelFile& level;
  const Arena& arena;
  glm::vec3 origin{0.f};
  std::string name{};
  std::uint64_t seed = 0;
  kit::KitTypes types{};
  GameObject* levelObject = nullptr;
  GameObject* props = nullptr;
  GameObject* prison = nullptr;  // with a prison
  GameObject* allies = nullptr;  // with an ally
  std::vector<GameObject*> waves{};
  std::vector<Ref<GameObject>> civilians{};
  std::vector<Ref<GameObject>> enemies{};
  std::vector<Ref<GameObject>> playerFirst{};
};

}  // namespace cp
