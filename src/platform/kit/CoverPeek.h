#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/KitRandom.h"

namespace cp::kit {

class CharacterMotor;
class Health;
class PeekSquad;

// A soldier fighting from behind his cover: down behind it most of the time, up for a short
// window to fire, then down again; a hit drops him at once (colliders and all). Down and up are the
// motor's duck, which moves his colliders, so while he is down the shots and sight lines of the
// other side meet the cover, and his EnemyAI holds fire. Each stretch is drawn around its mean from
// his own seeded generator; with a squad, he also waits his turn to rise.
//
// He starts down, so a group that comes into the fight first shows itself a few at a time.
class CoverPeek : public Behaviour {
 public:
  float exposeTime = 2.f;  // seconds up, on average
  float hideTime = 4.f;    // seconds down before he may rise again, on average
  float jitter = 0.35f;    // ± share of each stretch drawn
  bool downWhenHit = true;
  Ref<PeekSquad> squad;
  std::uint64_t seed = 1;

  CoverPeek() = default;
  // A copy keeps the settings and starts down, on its own clock.
  CoverPeek(const CoverPeek& other)
      : Behaviour(other),
        exposeTime(other.exposeTime),
        hideTime(other.hideTime),
        jitter(other.jitter),
        downWhenHit(other.downWhenHit),
        squad(other.squad),
        seed(other.seed) {}
  ~CoverPeek() override = default;

  bool up() const { return up_; }
  int rises() const { return rises_; }

  void awake() override;
  void onEnable() override;
  void update() override;
  void onDisable() override;

 private:
  float draw(float mean);
  void goDown(double now);

  Ref<CharacterMotor> motor_;
  Ref<Health> health_;
  KitRandom random_;
  bool up_ = false;
  bool started_ = false;
  double until_ = 0.0;
  float lastHealth_ = -1.f;
  int rises_ = 0;
};

}  // namespace cp::kit
