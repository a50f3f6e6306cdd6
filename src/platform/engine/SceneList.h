#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

class Engine;

// What a scene builder gets: the engine to create objects in, and a way to split the build into
// steps, so an asynchronous load can spread the work over frames and report real progress.
class SceneBuild {
 public:
  explicit SceneBuild(Engine& engine) : engine_(engine) {}
  Engine& engine() const { return engine_; }
  // Queues a step; steps run in order, one per frame during an asynchronous load and all at
  // once during a synchronous one. Work done directly in the builder counts as the first step.
  void step(std::function<void()> work) { steps_.push_back(std::move(work)); }

 private:
  friend class Engine;
  Engine& engine_;
  std::vector<std::function<void()>> steps_;
};

using SceneBuilder = std::function<void(SceneBuild&)>;

// The build's scene list: index, name and builder of every scene.
class SceneList {
 public:
  int add(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
  }
  int count() const { return static_cast<int>(scenes_.size()); }
  std::optional<int> indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
      if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
  }
  const std::string& name(int index) const { return scenes_.at(static_cast<std::size_t>(index)).name; }
  const SceneBuilder& builder(int index) const {
    return scenes_.at(static_cast<std::size_t>(index)).builder;
  }

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<Entry> scenes_;
};

}  // namespace cp
