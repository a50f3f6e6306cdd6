#include "window/audio/Panner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cp::audio {

VoiceGains Panner::gains(glm::vec3 listener, glm::quat listenerRotation, glm::vec3 source,
                         float volume, float spatialBlend) {
  const float v = std::max(0.f, volume);
  const float blend = std::clamp(spatialBlend, 0.f, 1.f);
  if (blend <= 0.f) return {v, v};
  const glm::vec3 offset = source - listener;
  const float distance = glm::length(offset);
  float pan = 0.f;
  if (distance > 1e-4f) {
    // Right is +x in the listener's frame.
    const glm::vec3 local = glm::inverse(listenerRotation) * (offset / distance);
    pan = std::clamp(local.x, -1.f, 1.f);
  }
  const float angle = (pan + 1.f) * std::numbers::pi_v<float> * 0.25f;
  // Scaled so a source straight ahead is as loud as a flat one.
  const float left = std::cos(angle) * std::numbers::sqrt2_v<float>;
  const float right = std::sin(angle) * std::numbers::sqrt2_v<float>;
  const float fade = 1.f / (1.f + kRolloff * std::max(0.f, distance - kNearDistance));
  const float placed = v * fade;
  return {v + (placed * left - v) * blend, v + (placed * right - v) * blend};
}

}  // namespace cp::audio
