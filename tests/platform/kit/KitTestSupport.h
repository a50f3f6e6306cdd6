#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Health.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace cp::test {

constexpr float kStep = 1.f / 60.f;

inline void stepFor(Engine& engine, float seconds, float dt = kStep) {
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) engine.step(dt);
}

// A Health that keeps every Deal it is handed, then does the kit's part.
class RecordingHealth : public kit::Health {
 public:
  struct Deal {
    float amount;
    bool isHead;
  };
  std::vector<Deal> deals;
  void Deal(float amount, bool isHead) override {
    deals.push_back({amount, isHead});
    kit::Health::Deal(amount, isHead);
  }
};

// Runs a callable on every update, so a test can act inside frames.
class EveryFrame : public Behaviour {
 public:
  EveryFrame() = default;
  explicit EveryFrame(std::function<void()> f) : work(std::move(f)) {}
  std::function<void()> work;
  void update() override {
    if (work) work();
  }
};

// The main camera at `from` looking at `at`.
inline Camera& cameraLookingAt(Engine& engine, glm::vec3 from, glm::vec3 at) {
  GameObject& go = engine.createObject("Main Camera");
  go.transform().setPosition(from);
  go.transform().lookAt(at);
  return go.addComponent<Camera>();
}

// A solid wall centred at `center`.
inline GameObject& wall(Engine& engine, glm::vec3 center, glm::vec3 size,
                        const std::string& name = "wall") {
  GameObject& go = engine.createObject(name);
  go.transform().setPosition(center);
  go.addComponent<physics::BoxCollider>(size);
  return go;
}

// A shootable ball: a sphere collider and a RecordingHealth.
inline RecordingHealth& target(Engine& engine, glm::vec3 position, float radius = 0.5f,
                               const std::string& name = "target") {
  GameObject& go = engine.createObject(name);
  go.transform().setPosition(position);
  go.addComponent<physics::SphereCollider>(radius);
  return go.addComponent<RecordingHealth>();
}

}  // namespace cp::test
