#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSettings.h"

namespace cp::nav {

// Navigation meshes for a fixed set of slots (a game's levels), each built on request on a
// worker thread of its own and kept: the geometry of a slot never changes within a run, so
// neither does its mesh. A Recast build takes tens of milliseconds, so the main thread asks
// early, goes on with its own work and polls ready() (an asynchronous scene load) or waits in
// get() (a synchronous one).
//
// Main thread only; the workers see nothing but their own geometry.
class NavMeshCache {
 public:
  explicit NavMeshCache(std::size_t slots);
  NavMeshCache(const NavMeshCache&) = delete;
  NavMeshCache& operator=(const NavMeshCache&) = delete;
  ~NavMeshCache() = default;  // builds under way finish with the last owner()

  std::size_t slots() const { return store_->size(); }
  // Starts the slot's build unless it is built, failed or under way already.
  void request(std::size_t slot, NavGeometry geometry, NavMeshSettings settings = {});
  bool requested(std::size_t slot) const;
  // Whether get() answers without waiting: the build ended, or it was never requested.
  bool ready(std::size_t slot) const;
  // The slot's mesh, waiting for its build to end; null when never requested or the build
  // failed (then failure() says why).
  const NavMesh* get(std::size_t slot);
  const std::string& failure(std::size_t slot) const;
  // Keeps every mesh alive while someone still points into one (a scene's objects may outlive
  // the cache's owner).
  std::shared_ptr<const void> owner() const { return store_; }

 private:
  struct Slot {
    bool requested = false;
    std::future<NavMeshBuildResult> pending;
    std::optional<NavMesh> mesh;
    std::string error;
  };
  Slot& at(std::size_t slot) const;

  // Slots never move once made: meshes are pointed into.
  std::shared_ptr<std::vector<Slot>> store_;
};

}  // namespace cp::nav
