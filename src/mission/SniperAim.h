#pragma once

#include <cstdint>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp {

class Shape;
namespace kit {
class CharacterMotor;
class EnemyAI;
}  // namespace kit

// The sniper's warning: in the last moments before each shot a thin bright line runs from his
// eye to the point he aims at, so a player who looks can duck the shot or take him first. The
// line is an ordinary shape in the scene, of no size while hidden; it carries no collider. As
// it comes up a warning sounds from the sniper, with its caption for those who cannot hear it.
class SniperAim : public Behaviour {
 public:
  static constexpr float kWarnSeconds = 1.2f;
  static constexpr float kThickness = 0.03f;

  static constexpr std::string_view kCaption = "Sniper taking aim";

  Ref<GameObject> laser;     // child of the sniper, with a box Shape
  Ref<AudioSource> warning;  // none: silent, and no caption

  void start() override;
  void update() override;

 private:
  // What it reads each frame, looked for again when the sniper's or the line's tree changes.
  void find(GameObject& line);
  Ref<kit::EnemyAI> ai_;
  Ref<kit::CharacterMotor> motor_;
  Ref<Shape> shape_;
  Ref<GameObject> foundFor_;  // the line the refs were found with
  std::uint64_t ownVersion_ = 0, lineVersion_ = 0;
  bool shown_ = false;
};

}  // namespace cp
