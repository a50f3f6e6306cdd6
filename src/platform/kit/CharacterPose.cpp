#include "platform/kit/CharacterPose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/kit/CharacterArms.h"

namespace cp::kit {

namespace {

using Bone = FigureModel::Bone;

// The turn that takes the unit vector `from` onto `to`.
glm::mat4 turnOnto(glm::vec3 from, glm::vec3 to) {
  const float c = std::clamp(glm::dot(from, to), -1.f, 1.f);
  const glm::vec3 axis = glm::cross(from, to);
  const float s = glm::length(axis);
  if (s < 1e-6f) return glm::mat4(1.f);  // a leg never folds back on itself
  return glm::rotate(glm::mat4(1.f), std::atan2(s, c), axis / s);
}

// A bone from `restFrom` down to `restTo` standing still, posed from `from` to `to`.
glm::mat4 limb(glm::vec3 restFrom, glm::vec3 restTo, glm::vec3 from, glm::vec3 to) {
  const glm::vec3 rest = restTo - restFrom;
  const glm::vec3 now = to - from;
  if (glm::length(now) < 1e-6f) return glm::translate(glm::mat4(1.f), from - restFrom);
  return glm::translate(glm::mat4(1.f), from) *
         turnOnto(glm::normalize(rest), glm::normalize(now)) *
         glm::translate(glm::mat4(1.f), -restFrom);
}

constexpr float kTwoPi = 6.2831853f;

}  // namespace

float CharacterPose::ease(float value, float goal, float rate, float dt) {
  // A negative step counts as none, and the goal caps it: 0.9 towards 1 at rate 7 and dt 0.1 lands
  // on 1.
  const float step = std::max(0.f, rate * dt);
  return value < goal ? std::min(goal, value + step) : std::max(goal, value - step);
}

float CharacterPose::drop(float crouch, float headHeight) {
  return std::clamp(crouch, 0.f, 1.f) * (1.f - kCrouchHeight) * headHeight;
}

float CharacterPose::fallDegrees(float t) {
  if (t <= 0.f) return 0.f;
  if (t < kFallSeconds) {
    const float u = t / kFallSeconds;
    return 90.f * u * u;
  }
  const float after = t - kFallSeconds;
  if (after >= kSettleSeconds) return 90.f;
  return 90.f - kSettleDegrees * std::sin(3.14159265f * after / kSettleSeconds);
}

float CharacterPose::flinchDegrees(float t) {
  if (t < 0.f || t >= kFlinchSeconds) return 0.f;
  // Snaps back at once, comes forward again slower.
  const float u = t / kFlinchSeconds;
  return kFlinchDegrees * std::sin(3.14159265f * std::sqrt(u));
}

float CharacterPose::strideFor(float speed) { return std::clamp(0.09f * speed, 0.f, kMostStride); }

float CharacterPose::cyclesPerSecond(float speed) {
  const float v = std::max(0.f, speed);
  // A stride of a metre and more, growing with the pace: a walk near one step a second a foot.
  return v / (1.2f + 0.3f * v);
}

float CharacterPose::runDrop(float stride) {
  const float reach = FigureModel::kThighLength + FigureModel::kShinLength;
  const float s = std::clamp(stride, 0.f, kMostStride);
  // Enough that the legs reach the ground at the ends of the swing, and a runner's knees soft.
  return reach - std::sqrt(reach * reach - s * s) + 0.05f * s / kMostStride;
}

std::array<glm::vec3, 3> CharacterPose::leg(const Stance& st, int side) {
  using M = FigureModel;
  const float x = side == 0 ? -M::kHipOut : M::kHipOut;
  const float out = side == 0 ? -1.f : 1.f;
  const float crouch = std::clamp(st.crouch, 0.f, 1.f);
  const float hipDrop = std::clamp(st.sink, 0.f, kMostHipDrop);
  const glm::vec3 hip(x, M::kHipHeight - hipDrop, 0.f);
  // Running, each foot swings ahead and back on its own half of the cycle, lifted on the way
  // forward and planted on the way back; crouching, the feet set one ahead of the other.
  const float stride = std::clamp(st.stride, 0.f, kMostStride);
  const float a = kTwoPi * (st.phase + (side == 0 ? 0.f : 0.5f));
  const glm::vec3 run(x, M::kAnkleHeight + 0.6f * stride * std::max(0.f, std::cos(a)),
                      stride * std::sin(a));
  const glm::vec3 set(out * 0.16f, M::kAnkleHeight, -out * 0.12f);
  glm::vec3 ankle = glm::mix(run, set, crouch);
  // The hip never reaches past what the leg spans.
  const float reach = M::kThighLength + M::kShinLength;
  if (!(glm::length(ankle - hip) <= reach)) ankle = hip + glm::normalize(ankle - hip) * reach;
  const glm::vec3 knee = CharacterArms::elbow(hip, ankle, {out * 0.6f * crouch, 0.f, 1.f},
                                              M::kThighLength, M::kShinLength);
  return {hip, knee, ankle};
}

CharacterPose::Bones CharacterPose::bones(const Stance& st) {
  using M = FigureModel;
  Bones b;
  b.fill(glm::mat4(1.f));
  const float sink = std::max(0.f, st.sink);
  const float hipDrop = std::min(sink, kMostHipDrop);
  b[static_cast<std::size_t>(Bone::hips)] = glm::translate(glm::mat4(1.f), {0.f, -hipDrop, 0.f});
  const glm::vec3 hipRest(0.f, M::kHipHeight, 0.f);
  const float lean = std::clamp(st.lean, -45.f, 45.f);
  const glm::mat4 upper = glm::translate(glm::mat4(1.f), {0.f, -sink, 0.f}) *
                          glm::translate(glm::mat4(1.f), hipRest) *
                          glm::rotate(glm::mat4(1.f), glm::radians(lean), {1.f, 0.f, 0.f}) *
                          glm::translate(glm::mat4(1.f), -hipRest);
  b[static_cast<std::size_t>(Bone::torso)] = upper;
  b[static_cast<std::size_t>(Bone::head)] = upper;
  const Bone thighs[2]{Bone::thighL, Bone::thighR};
  const Bone shins[2]{Bone::shinL, Bone::shinR};
  const Bone feet[2]{Bone::footL, Bone::footR};
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -M::kHipOut : M::kHipOut;
    const glm::vec3 hip0(x, M::kHipHeight, 0.f), knee0(x, M::kKneeHeight, 0.f),
        ankle0(x, M::kAnkleHeight, 0.f);
    const auto [hip, knee, ankle] = leg(st, side);
    b[static_cast<std::size_t>(thighs[side])] = limb(hip0, knee0, hip, knee);
    b[static_cast<std::size_t>(shins[side])] = limb(knee0, ankle0, knee, ankle);
    // A swinging foot points its toes down a little; a planted one stands flat.
    const float lifted = ankle.y - M::kAnkleHeight;
    const float toes = std::clamp(lifted * 120.f, 0.f, 25.f);
    b[static_cast<std::size_t>(feet[side])] =
        glm::translate(glm::mat4(1.f), ankle) *
        glm::rotate(glm::mat4(1.f), glm::radians(toes), {1.f, 0.f, 0.f}) *
        glm::translate(glm::mat4(1.f), -ankle0);
  }
  return b;
}

float CharacterPose::flash(float t) {
  if (t < 0.f || t >= kFlashSeconds) return 0.f;
  return kFlashMost * (1.f - t / kFlashSeconds);
}

glm::mat4 CharacterPose::fallMatrix(float fallDegrees, float radius) {
  if (fallDegrees <= 0.f) return glm::mat4(1.f);
  // The pivot rises to the back's thickness as the body goes down, so it lies on the floor.
  const float lift = radius * fallDegrees / 90.f;
  const glm::mat4 up = glm::translate(glm::mat4(1.f), {0.f, lift, 0.f});
  return up * glm::rotate(glm::mat4(1.f), glm::radians(-fallDegrees), {1.f, 0.f, 0.f});
}

glm::mat4 CharacterPose::body(float crouch, float headHeight, float fallDegrees, float radius) {
  return sunkBody(drop(crouch, headHeight), headHeight, fallDegrees, radius);
}

glm::mat4 CharacterPose::sunkBody(float sink, float headHeight, float fallDegrees, float radius) {
  // A sink of 0.4 under a head at 1.6 keeps 0.75 of the height; a zero head height skips the
  // division.
  const float kept = headHeight > 0.f ? std::max(0.f, 1.f - sink / headHeight) : 1.f;
  return fallMatrix(fallDegrees, radius) * glm::scale(glm::mat4(1.f), {1.f, kept, 1.f});
}

glm::mat4 CharacterPose::part(const glm::mat4& local, float crouch, float headHeight,
                              float fallDegrees, float radius, float alreadySunk) {
  return sunkPart(local, drop(crouch, headHeight), fallDegrees, radius, alreadySunk);
}

glm::mat4 CharacterPose::sunkPart(const glm::mat4& local, float sink, float fallDegrees,
                                  float radius, float alreadySunk) {
  const float rest = std::max(0.f, sink - alreadySunk);
  // Standing: every part is where it is placed, and most characters stand most of the time.
  if (rest == 0.f && fallDegrees <= 0.f) return glm::mat4(1.f);
  return sunkPart(local, glm::inverse(local), sink, fallDegrees, radius, alreadySunk);
}

glm::mat4 CharacterPose::sunkPart(const glm::mat4& local, const glm::mat4& inverseLocal, float sink,
                                  float fallDegrees, float radius, float alreadySunk) {
  const float rest = std::max(0.f, sink - alreadySunk);
  if (rest == 0.f && fallDegrees <= 0.f) return glm::mat4(1.f);
  const glm::mat4 sunk = glm::translate(glm::mat4(1.f), {0.f, -rest, 0.f});
  return within(local, inverseLocal, fallMatrix(fallDegrees, radius) * sunk);
}

glm::mat4 CharacterPose::within(const glm::mat4& local, const glm::mat4& picture) {
  return within(local, glm::inverse(local), picture);
}

glm::mat4 CharacterPose::within(const glm::mat4& local, const glm::mat4& inverseLocal,
                                const glm::mat4& picture) {
  return inverseLocal * picture * local;
}

}  // namespace cp::kit
