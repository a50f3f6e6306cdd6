#pragma once

#include <glm/glm.hpp>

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

  // Moves `value` towards `goal` by at most rate × dt.
  static float ease(float value, float goal, float rate, float dt);
  // How far the head, arms and gun sink at this crouch (0 standing, 1 down) for a body whose
  // head centre is `headHeight` above the feet.
  static float drop(float crouch, float headHeight);
  // Degrees a body has turned towards the ground `t` seconds after death: slow at first, as a
  // body topples, and resting at 90.
  static float fallDegrees(float t);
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
