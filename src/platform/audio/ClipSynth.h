#pragma once

#include <vector>

#include "platform/audio/ClipRecipe.h"

namespace cp {

// Turns a recipe into mono samples at 48 kHz, scaled so the loudest sample is the recipe's
// peak. Pure arithmetic and deterministic: the same recipe always gives the same samples.
class ClipSynth {
 public:
  static constexpr int kSampleRate = 48000;

  static std::vector<float> render(const ClipRecipe& recipe);
};

}  // namespace cp
