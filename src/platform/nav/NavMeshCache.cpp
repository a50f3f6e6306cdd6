/*
 * Builds each slot's mesh on its own std::async worker and passes the outcome back through a
 * future. The first get after a request moves that outcome into the slot's mesh or error. Until
 * then failure returns an empty string, even if the build has already failed.
 */
#include "platform/nav/NavMeshCache.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace cp::nav {

NavMeshCache::NavMeshCache(std::size_t slots)
    : store_(std::make_shared<std::vector<Slot>>(slots)) {}

NavMeshCache::Slot& NavMeshCache::at(std::size_t slot) const {
  if (slot >= store_->size()) {
    throw std::out_of_range("navigation mesh slot " + std::to_string(slot) + " of " +
                            std::to_string(store_->size()));
  }
  return (*store_)[slot];
}

void NavMeshCache::request(std::size_t slot, NavGeometry geometry, NavMeshSettings settings) {
  Slot& s = at(slot);
  // The flag is never cleared, so a failed build is not tried again.
  if (s.requested) return;
  s.requested = true;
  s.pending = std::async(std::launch::async, [geometry = std::move(geometry), settings] {
    try {
      return NavMesh::build(geometry, settings);
    } catch (const std::exception& e) {
      NavMeshBuildResult failed;
      failed.error = e.what();  // reported on the main thread, where the slot's name is known
      return failed;
    }
  });
}

bool NavMeshCache::requested(std::size_t slot) const { return at(slot).requested; }

bool NavMeshCache::ready(std::size_t slot) const {
  // The future is valid only between request and the get that collects it.
  const Slot& s = at(slot);
  return !s.pending.valid() ||
         s.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const NavMesh* NavMeshCache::get(std::size_t slot) {
  Slot& s = at(slot);
  // Collecting the result invalidates the future, so later calls skip this and return the stored
  // mesh.
  if (s.pending.valid()) {
    NavMeshBuildResult result = s.pending.get();
    if (result) {
      s.mesh = std::move(result.mesh);
    } else {
      s.error = result.error;
    }
  }
  return s.mesh ? &*s.mesh : nullptr;
}

const std::string& NavMeshCache::failure(std::size_t slot) const { return at(slot).error; }

}  // namespace cp::nav
