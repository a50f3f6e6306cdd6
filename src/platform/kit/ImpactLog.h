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

// What the latest shots did, for the eye: where they struck home (the point, the surface's
// normal, a character or the world, at what game time), the lines of the shots that fly no
// projectile of their own (the soldiers' fire lands at once), so the view can still show where
// fire comes from, the hits the player took with where each came from, and the grenades' blasts
// (where, how far they reached, when). Only the view reads it;
// the game never does, so it changes nothing a replay could see.
//
// The newest of each are kept in fixed rings, so recording costs no allocation. One log per
// engine, on a persistent root object made the first time something asks for it (of); the kit's
// shooters ask as they wake, before their first fight frame.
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
  // A hit the player took: where the shot came from, so the view can show its direction.
  struct PlayerHit {
    glm::vec3 from{0.f};   // the shooter (his head), or back along the shot when he is unknown
    glm::vec3 point{0.f};  // where it struck
    double time = 0.0;
    std::uint32_t serial = 0;
  };
  static constexpr int kPlayerHitCapacity = 8;
  // A grenade going off: the view draws its fire and smoke from this, not from the grenade,
  // which is gone (or back in its pool) the moment it blows.
  struct Blast {
    glm::vec3 point{0.f};
    float radius = 0.f;  // how far it hurts
    double time = 0.0;
    std::uint32_t serial = 0;
  };
  static constexpr int kBlastCapacity = 8;
  struct Trace {
    glm::vec3 from{0.f};    // the muzzle
    glm::vec3 to{0.f};      // where the shot struck or, missing, flew past
    bool friendly = false;  // the player's side fired it
    double time = 0.0;
    std::uint32_t serial = 0;
  };

  // The newest N entries of one kind, newest first.
  template <class T, int N>
  class Ring {
   public:
    void push(T entry) {
      entry.serial = ++total_;
      entries_[total_ % N] = entry;
    }
    // Entries held, up to N.
    int size() const {
      return total_ < static_cast<std::uint32_t>(N) ? static_cast<int>(total_) : N;
    }
    // The i-th newest held (0: the newest), i below size().
    const T& recent(int i) const { return entries_[(total_ - static_cast<std::uint32_t>(i)) % N]; }
    // Every entry pushed since the log was made, held or not.
    std::uint32_t total() const { return total_; }

   private:
    std::array<T, N> entries_{};
    std::uint32_t total_ = 0;
  };

  // The engine's log, made on first use.
  static ImpactLog& of(Engine& engine);
  // The engine's log if it exists; never makes one.
  static ImpactLog* find(Engine& engine);
  // Logs a hit landing on `struck` (a collider's object, or the character it belongs to) now;
  // a hit that hurts the player (the character with the PlayerController) also as a PlayerHit.
  static void record(const GameObject& struck, const Hit& hit);

  void add(glm::vec3 point, glm::vec3 normal, Surface surface, double time);
  void addTrace(glm::vec3 from, glm::vec3 to, bool friendly, double time);
  void addPlayerHit(glm::vec3 from, glm::vec3 point, double time);
  void addBlast(glm::vec3 point, float radius, double time);

  const Ring<Impact, kCapacity>& impacts() const { return impacts_; }
  const Ring<Trace, kCapacity>& traces() const { return traces_; }
  const Ring<PlayerHit, kPlayerHitCapacity>& playerHits() const { return playerHits_; }
  const Ring<Blast, kBlastCapacity>& blasts() const { return blasts_; }
  // Shorthands for the impacts.
  int size() const { return impacts_.size(); }
  const Impact& recent(int i) const { return impacts_.recent(i); }
  std::uint32_t total() const { return impacts_.total(); }

 private:
  Ring<Impact, kCapacity> impacts_;
  Ring<Trace, kCapacity> traces_;
  Ring<PlayerHit, kPlayerHitCapacity> playerHits_;
  Ring<Blast, kBlastCapacity> blasts_;
};

}  // namespace cp::kit
