#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "window/audio/Mixer.h"

namespace cp::audio {

// Where a source sits for the listener: a source placed in the world (spatial blend 1) pans by
// its direction from the camera (equal power, so a sound crossing the view keeps its loudness)
// and fades with distance; a flat one (blend 0) sounds the same in both ears.
class Panner {
 public:
  // Distances below this are heard at full volume.
  static constexpr float kNearDistance = 2.f;
  // How fast the volume falls beyond it: at 22 m a shot is at about 40 %.
  static constexpr float kRolloff = 0.075f;

  static VoiceGains gains(glm::vec3 listener, glm::quat listenerRotation, glm::vec3 source,
                          float volume, float spatialBlend);
};

}  // namespace cp::audio
