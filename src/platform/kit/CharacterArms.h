#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string_view>

#include "platform/engine/Ref.h"
#include "platform/kit/GunModel.h"

namespace cp {
class Engine;
class Shape;
class Transform;
}  // namespace cp

namespace cp::kit {

// A figure's arms as they are drawn: from each shoulder an upper arm (a capsule) and a forearm
// (a cylinder) to a fist (a box), bent at the elbow so the hand lands where it holds. Holding a
// gun, the trigger hand is round the grip and the other under the gun's front, a rifleman's hold;
// holding nothing, the arms hang at the sides. Shape poses and sizes only: the arms carry no
// collider, and no rule reads them.
//
// The figure's space is the character's: feet at the origin, +z forward, guns held on +x (the
// right). Side 0 is the left arm (the front hand), side 1 the right (the trigger hand).
class CharacterArms {
 public:
  static constexpr float kUpperLength = 0.32f;  // shoulder to elbow
  static constexpr float kForeLength = 0.36f;   // elbow to the middle of the hand
  static constexpr float kUpperWidth = 0.1f;
  static constexpr float kForeWidth = 0.085f;
  static constexpr glm::vec3 kHandSize{0.07f, 0.08f,
                                       0.09f};  // a fist, its length along the forearm
  // Holding a gun, the shoulders turn this far to the gun's side, the trigger shoulder back and
  // the other forward: the rifleman's bladed stance, which brings the front hand within reach.
  static constexpr float kBladeDegrees = 30.f;
  static constexpr std::array<std::string_view, 2> kUpperNames{"ArmL", "ArmR"};
  static constexpr std::array<std::string_view, 2> kForeNames{"ForearmL", "ForearmR"};
  static constexpr std::array<std::string_view, 2> kHandNames{"HandL", "HandR"};

  // Where the joints of one arm are, in the figure's space.
  struct Joints {
    glm::vec3 shoulder{0.f};
    glm::vec3 elbow{0.f};
    glm::vec3 hand{0.f};
  };

  // The arm objects under `root`: each upper arm stands on its shoulder (`shoulderHeight` up,
  // `shoulderOut` from the middle, in the bladed stance), sleeves in `sleeve`, hands in `skin`.
  static void build(Engine& engine, Transform& root, float shoulderHeight, float shoulderOut,
                    glm::vec4 sleeve, glm::vec4 skin);

  // The elbow of an arm from `shoulder` to `hand`, bent towards the direction `bend`. Out of
  // reach, the arm is straight: its bones stretch along the line so the hand still gets there.
  static glm::vec3 elbow(glm::vec3 shoulder, glm::vec3 hand, glm::vec3 bend,
                         float upper = kUpperLength, float fore = kForeLength);
  // The hands of `gun` (an object under `root`) in root's space; false when it has no GunHold.
  static bool handsOf(const Transform& root, const Transform& gun, GunModel::Hands& out);
  // Poses the arms of a figure standing still with `gun` in its hands (a menu's model).
  static void holdStill(Transform& root, const Transform& gun);

  // Finds the arm objects under `root`; false when the figure has none.
  bool find(Transform& root);
  bool found() const { return found_; }
  // Poses the arms: the shoulders come down with a body squashed to `bodyKept` of its height (a
  // crouch); the hands go on `hold`'s points (in the figure's space, where the drawn gun is
  // now), or hang when it is null, swung `swing` metres forward on the left and back on the
  // right (a walker's arms, against his stride); `picture` then takes it all where the body is
  // drawn (a fall).
  void pose(const glm::mat4& picture, float bodyKept, const GunModel::Hands* hold,
            float swing = 0.f);
  // The joints of the last pose, in the figure's space before `picture`.
  const Joints& joints(int side) const { return joints_[static_cast<std::size_t>(side)]; }

 private:
  struct Arm {
    Ref<Shape> upper, fore, hand;
    // Where each object is placed under the root (the shoulder, the resting elbow and hand).
    glm::vec3 upperAt{0.f}, foreAt{0.f}, handAt{0.f};
  };
  std::array<Arm, 2> arms_;
  std::array<Joints, 2> joints_;
  bool found_ = false;
};

}  // namespace cp::kit
