#include "platform/kit/ProjectilePool.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kit/Projectile.h"

namespace cp::kit {

namespace {
// Room for the shots a fast gun has in flight at once, so the list grows before the fight.
constexpr std::size_t kExpectedInFlight = 32;
}  // namespace

GameObject& ProjectilePool::take(Engine& engine, const GameObject& templ) {
  for (std::size_t i = 0; i < entries_.size();) {
    Entry& e = entries_[i];
    GameObject* copy = e.copy.get();
    if (!copy) {
      // Destroyed by other means (its scene went, a special projectile destroys itself).
      e = entries_.back();
      entries_.pop_back();
      continue;
    }
    if (e.templ == &templ && !copy->activeSelf()) return *copy;
    ++i;
  }
  if (entries_.capacity() < kExpectedInFlight) entries_.reserve(kExpectedInFlight);
  GameObject& copy = engine.instantiate(templ);
  if (copy.activeSelf()) copy.setActive(false);
  std::vector<Projectile*> projectiles;
  copy.getComponentsInChildren(projectiles, true);
  for (Projectile* p : projectiles) p->poolRoot = copy;
  entries_.push_back({&templ, copy});
  return copy;
}

void ProjectilePool::clear(Engine& engine) {
  for (const Entry& e : entries_) {
    if (GameObject* copy = e.copy.get(); copy && !copy->activeSelf()) engine.destroy(*copy);
  }
  entries_.clear();
}

}  // namespace cp::kit
