/*
 * Gives engine tests a behaviour that logs its lifecycle calls and a helper that runs an engine
 * for a span of time. Several probes can share one journal, whose entries then show the order of
 * calls across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace cp::test {

// Records its lifecycle calls into a shared journal, tagged with its name.
class Probe : public Behaviour {
 public:
  Probe() = default;
  Probe(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  int updates = 0;
  int lateUpdates = 0;
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    note("update");
  }
  void lateUpdate() override {
    ++lateUpdates;
    note("lateUpdate");
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void fire() { note("fire"); }

 private:
  void note(const char* what) {
    if (journal_) journal_->push_back(tag_ + "." + what);
  }
  // Not owned, and null for a default Probe, which then only counts updates. A journal has to
  // outlive its probes, as onDestroy still writes to it.
  std::vector<std::string>* journal_ = nullptr;
  std::string tag_;
};

constexpr float kStep = 1.f / 60.f;

inline void stepFor(Engine& engine, float seconds, float dt = kStep) {
  // Adding 0.5 rounds to the nearest frame, so 0.5 s at 1/60 gives 30 even if the division lands
  // just below.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) engine.step(dt);
}

}  // namespace cp::test
