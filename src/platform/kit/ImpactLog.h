#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/kit/Hit.h"

namespace cp {
class Engine;
class GameObject;
}  // namespace cp

namespace cp::kit {

// Where the latest shots struck home: the point, the surface's normal and whether a character
// or the world was hit, at what game time. Only the view reads it (sparks on a wall, a puff on
// a body); the game never does, so it changes nothing a replay could see.
//
// The newest kCapacity impacts are kept in a fixed ring, so recording one costs no allocation.
// One log per engine, on a persistent root object made the first time something asks for it
// (of); the kit's shooters ask as they wake, before their first fight frame.
class ImpactLog : public Component {
 public:
  static constexpr const char* kObjectName = "ImpactLog";
  static constexpr const char* kObjectPath = "/ImpactLog";  // a root, by path
  static constexpr int kCapacity = 32;

  enum class Surface : std::uint8_t { World, Character };
  struct Impact {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // unit, out of the surface; zero when the shot did not know it
    Surface surface = Surface::World;
    double time = 0.0;         // game time
    std::uint32_t serial = 0;  // 1 for the first impact the log took: tells impacts apart
  };

  // The engine's log, made on first use.
  static ImpactLog& of(Engine& engine);
  // The engine's log if it exists; never makes one.
  static ImpactLog* find(Engine& engine);
  // Logs a hit landing on `struck` (a collider's object, or the character it belongs to) now.
  static void record(const GameObject& struck, const Hit& hit);

  void add(glm::vec3 point, glm::vec3 normal, Surface surface, double time);
  // Impacts held, up to kCapacity.
  int size() const;
  // The i-th newest impact held (0: the newest), i below size().
  const Impact& recent(int i) const;
  // Every impact logged since the log was made, held or not.
  std::uint32_t total() const { return total_; }

 private:
  std::array<Impact, kCapacity> ring_{};
  std::uint32_t total_ = 0;
};

}  // namespace cp::kit
