/*
 * Renders clip recipes to sample vectors and measures the result: length, peak, loudness, edges
 * and the change between neighbouring samples. The recipe table is checked as a whole, then two
 * small hand-made probes isolate the envelope and the filters. The last test ties the clip names
 * used by game code to the table, so a renamed clip or a changed length has to be edited on both
 * sides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipNames.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/audio/ClipSynth.h"

namespace cp {
namespace {

// Root of the mean square, summed in double so that many small squares keep their precision. An
// empty vector would give 0/0, which is NaN, so callers pass rendered clips.
float rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(ClipSynth, EveryRecipeIsAudibleUnclippedAndStartsAndEndsQuiet) {
  for (const ClipRecipe& r : ClipRecipe::table()) {
    SCOPED_TRACE(r.name);
    const std::vector<float> s = ClipSynth::render(r);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(std::lround(r.seconds * ClipSynth::kSampleRate)));
    float peak = 0.f;
    for (float x : s) {
      // Checked for each sample because std::max(peak, NaN) keeps the old peak, and a NaN would
      // slip past the peak test.
      ASSERT_TRUE(std::isfinite(x));
      peak = std::max(peak, std::abs(x));
    }
    EXPECT_NEAR(peak, r.peak, 1e-4f);
    EXPECT_LT(peak, 1.f);
    // Audible: not a lone spike in a silent clip.
    EXPECT_GT(rms(s), r.peak * 0.02f);
    if (r.loop) {
      // The wrap carries tails across the seam: the step from last to first is a sample's worth.
      EXPECT_LT(std::abs(s.back() - s.front()), 0.05f);
    } else {
      EXPECT_LT(std::abs(s.front()), 1e-3f) << "starts on a step (a click)";
      EXPECT_LT(std::abs(s.back()), 1e-3f) << "ends on a step (a click)";
    }
  }
}

TEST(ClipSynth, RenderingIsDeterministic) {
  const std::vector<ClipRecipe> table = ClipRecipe::table();
  const ClipRecipe* shot = ClipRecipe::find(table, clips::kShotRifle.name);
  ASSERT_NE(shot, nullptr);
  // Exact comparison, sample by sample, without a tolerance: noise drawn from a changing seed
  // would fail it.
  EXPECT_EQ(ClipSynth::render(*shot), ClipSynth::render(*shot));
}

TEST(ClipSynth, EnvelopeAndFilterShapeTheSound) {
  // A lone sine with a fast decay: loud at its start, near silent at its end.
  ClipRecipe r{"probe", 0.5f, false, 0.5f, {}};
  SynthLayer tone;
  tone.length = 0.5f;
  tone.freq = 1000.f;
  tone.decay = 0.05f;
  r.layers.push_back(tone);
  std::vector<float> s = ClipSynth::render(r);
  // Both windows hold 2400 samples, so the render must have at least that many or the iterators
  // leave the vector.
  const std::vector<float> head(s.begin(), s.begin() + 2400);
  const std::vector<float> tail(s.end() - 2400, s.end());
  EXPECT_GT(rms(head), 20.f * rms(tail));

  // Low-passed noise keeps far less of its sample-to-sample change than high-passed noise.
  auto roughness = [](const std::vector<float>& v) {
    double d = 0.0;
    // Starts at 1 because each sample is compared with the one before: {0, 0.5, 0} changes by 1.0
    // in all, and over 3 samples gives 0.33.
    for (std::size_t i = 1; i < v.size(); ++i) d += std::abs(v[i] - v[i - 1]);
    return d / static_cast<double>(v.size());
  };
  SynthLayer noise;
  noise.source = SynthLayer::Source::Noise;
  noise.length = 0.5f;
  noise.cutoff = 400.f;
  noise.filter = SynthLayer::Filter::LowPass;
  ClipRecipe low{"low", 0.5f, false, 0.5f, {noise}};
  // The low recipe holds its own copy of the layer, so noise can be reused here without changing
  // it.
  noise.filter = SynthLayer::Filter::HighPass;
  noise.cutoff = 8000.f;
  ClipRecipe high{"high", 0.5f, false, 0.5f, {noise}};
  // Both recipes ask for the same peak, so the ratio reflects the filters and not a louder clip.
  EXPECT_GT(roughness(ClipSynth::render(high)), 5.0 * roughness(ClipSynth::render(low)));
}

TEST(ClipSynth, EveryNamedClipHasARecipeOfItsLength) {
  const std::vector<ClipRecipe> table = ClipRecipe::table();
  const ClipName named[] = {
      clips::kShotPistol,     clips::kShotRifle,     clips::kShotSniper,    clips::kReload,
      clips::kEmptyClick,     clips::kHit,           clips::kHeadShot,      clips::kExplosion,
      clips::kMedic,          clips::kKillShot,      clips::kButtonClick,   clips::kTimeWarning,
      clips::kMissionCleared, clips::kMissionFailed, clips::kOkTakeCover,   clips::kMoveUp,
      clips::kNextPosition,   clips::kGoGoGo,        clips::kAllyUnderFire, clips::kCoverMe};
  for (const ClipName& n : named) {
    SCOPED_TRACE(n.name);
    const ClipRecipe* r = ClipRecipe::find(table, n.name);
    // Fatal, because the next line dereferences r.
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->seconds, n.seconds);
  }
  const ClipRecipe* music = ClipRecipe::find(table, clips::kMenuMusic.name);
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(ClipRecipe::find(table, "no-such-clip"), nullptr);
}

}  // namespace
}  // namespace cp
