#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/kit/FigureModel.h"

namespace cp::kit {

// The maths of a character's drawn pose, apart from any object: how deep it crouches, how far
// a falling body has turned, how bright a hit flash still is, and the matrices that put the
// body and its parts there. Angles in degrees, times in seconds.
struct CharacterPose {
  static constexpr float kCrouchHeight = 0.62f;  // of the body kept in a full crouch
  static constexpr float kCrouchRate = 7.f;      // crouch amount per second, either way
  static constexpr float kFallSeconds = 0.5f;
  static constexpr float kFlashSeconds = 0.12f;
  static constexpr float kFlashMost = 0.6f;  // a hit pales the colours, keeping them readable
  // A body hits the ground, rocks back up this far and settles.
  static constexpr float kSettleDegrees = 5.f;
  static constexpr float kSettleSeconds = 0.3f;
  static constexpr float kFlinchDegrees = 9.f;  // a hit rocks the body back, at most
  static constexpr float kFlinchSeconds = 0.3f;
  static constexpr float kMostStride = 0.42f;  // metres a foot swings ahead or behind, sprinting
  static constexpr float kMostLean = 12.f;     // degrees a runner leans into his run
  static constexpr float kMostHipDrop = 0.6f;  // past this a deeper crouch bends the back instead
  static constexpr float kMostKneeBend = 165.f;

  // A figure's pose at one moment, from which every bone follows.
  struct Stance {
    float sink = 0.f;    // metres the upper body is down: a crouch, a duck, a runner's stance
    float crouch = 0.f;  // 0 standing, 1 the feet set for a crouch
    float stride = 0.f;  // metres each foot swings ahead and behind (0 standing still)
    float phase = 0.f;   // of the run cycle, 0..1: the left foot furthest ahead at 0.25
    float lean = 0.f;    // degrees the upper body tips forward about the hips (a flinch: back)
  };
  using Bones = std::array<glm::mat4, FigureModel::kBones>;

  // Moves `value` towards `goal` by at most rate × dt.
  static float ease(float value, float goal, float rate, float dt);
  // How far the head, arms and gun sink at this crouch (0 standing, 1 down) for a body whose
  // head centre is `headHeight` above the feet.
  static float drop(float crouch, float headHeight);
  // Degrees a body has turned towards the ground `t` seconds after death: slow at first, as a
  // body topples, a little rock back off the ground, then resting at 90.
  static float fallDegrees(float t);
  // Degrees a hit rocks the upper body back `t` seconds after it; 0 before and once over.
  static float flinchDegrees(float t);
  // How far the feet swing at this ground speed (metres a second), and how many cycles of
  // the run a second: a longer stride, and quicker, as he goes faster.
  static float strideFor(float speed);
  static float cyclesPerSecond(float speed);
  // How far a runner's hips come down so his legs reach the ground at the ends of `stride`.
  static float runDrop(float stride);
  // Every bone's matrix, from the figure standing still to this stance, in the character's
  // space before a fall. Standing still, every one is the identity.
  static Bones bones(const Stance& stance);
  // Where a leg's joints are in a stance (side 0 left, 1 right): hip, knee, ankle.
  static std::array<glm::vec3, 3> leg(const Stance& stance, int side);
  // kFlashMost at the hit, fading to 0 after kFlashSeconds; 0 before any hit (t < 0).
  static float flash(float t);
  // The pose in the character's own space: tipped backwards about its feet by `fall` degrees,
  // onto a back `radius` thick.
  static glm::mat4 fallMatrix(float fallDegrees, float radius);
  // The body's shape pose: squashed towards the feet by the crouch, then the fall.
  static glm::mat4 body(float crouch, float headHeight, float fallDegrees, float radius);
  // The same for a body whose head has sunk `sink` (a crouch's drop, or a deeper duck's).
  static glm::mat4 sunkBody(float sink, float headHeight, float fallDegrees, float radius);
  // A part's shape pose (head, arm, gun) for a part placed at `local` in the character's space:
  // sunk by the crouch's drop, then the fall, expressed in the part's own space. A part whose
  // object has already been moved down by `alreadySunk` sinks only the rest of the way.
  static glm::mat4 part(const glm::mat4& local, float crouch, float headHeight, float fallDegrees,
                        float radius, float alreadySunk = 0.f);
  // The shape pose of a part placed at `local` in the character's space for a picture of that
  // space (what the look moves it by: a crouch, a fall, a gun's aim), in the part's own space.
  static glm::mat4 within(const glm::mat4& local, const glm::mat4& picture);
  static glm::mat4 sunkPart(const glm::mat4& local, float sink, float fallDegrees, float radius,
                            float alreadySunk = 0.f);
  // The same with the inverse of `local` at hand (a look keeps it while the part stays put).
  static glm::mat4 within(const glm::mat4& local, const glm::mat4& inverseLocal,
                          const glm::mat4& picture);
  static glm::mat4 sunkPart(const glm::mat4& local, const glm::mat4& inverseLocal, float sink,
                            float fallDegrees, float radius, float alreadySunk = 0.f);
};

}  // namespace cp::kit
