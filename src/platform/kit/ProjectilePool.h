#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp {
class Engine;
}

namespace cp::kit {

// The copies of a shooter's projectile templates, kept for reuse. A pooled projectile that
// arrives goes inactive instead of being destroyed, and the next shot of the same template takes
// it up again, so a gun copies its template only until enough shots are in flight at once: after
// that, firing allocates nothing.
//
// A copy of the pool (a copied gun) starts empty: its shots are its own.
class ProjectilePool {
 public:
  ProjectilePool() = default;
  ProjectilePool(const ProjectilePool&) {}
  ProjectilePool& operator=(const ProjectilePool&) = delete;

  // An inactive copy of `templ`, ready for its flight: one that came back, else a fresh copy.
  GameObject& take(Engine& engine, const GameObject& templ);
  // Destroys the copies resting in the pool; those still in flight end with their scene.
  void clear(Engine& engine);

  int size() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    const GameObject* templ = nullptr;
    Ref<GameObject> copy;
  };
  std::vector<Entry> entries_;
};

}  // namespace cp::kit
