#include "window/BulletMarks.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/KitRandom.h"

namespace cp::window {

namespace {

using kit::ImpactLog;

constexpr glm::vec3 kHole{0.06f, 0.055f, 0.05f};
constexpr float kHoleAlpha = 0.92f;
// The chipped ring about the hole: wider, paler, turned half a right angle from it, so the two
// squares make a ragged octagon; thinner, so the hole's face lies in front of the ring's.
constexpr glm::vec3 kChip{0.16f, 0.15f, 0.14f};
constexpr float kChipAlpha = 0.5f;
constexpr float kChipScale = 2.1f;
constexpr glm::vec3 kScorch{0.05f, 0.045f, 0.04f};
constexpr float kScorchAlpha = 0.7f;
constexpr float kScorchAcross = 0.55f;  // of the blast's radius
// Thin, so the slab's edges do not show; thick enough that the depth test keeps its face in
// front of the wall's at fighting range.
constexpr float kThickness = 0.012f;
constexpr float kGroundBelow = 0.05f;  // a grenade lies this far off what it landed on

}  // namespace

float BulletMarks::opacity(float age) {
  if (age < 0.f) return 0.f;
  if (age <= kHoldSeconds) return 1.f;
  return std::clamp(1.f - (age - kHoldSeconds) / kFadeSeconds, 0.f, 1.f);
}

glm::mat4 BulletMarks::onSurface(glm::vec3 point, glm::vec3 normal, float turn, float across) {
  // The slab's thin axis (z) along the normal.
  const glm::vec3 z = normal;
  const glm::vec3 up = std::abs(z.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::vec3 x0 = glm::normalize(glm::cross(up, z));
  const glm::vec3 y0 = glm::cross(z, x0);
  const float c = std::cos(turn), s = std::sin(turn);
  const glm::vec3 x = x0 * c + y0 * s, y = -x0 * s + y0 * c;
  return glm::mat4(glm::vec4(x * across, 0.f), glm::vec4(y * across, 0.f),
                   glm::vec4(z * kThickness, 0.f), glm::vec4(point, 1.f));
}

void BulletMarks::forget() {
  holeCount_ = nextHole_ = 0;
  scorchCount_ = nextScorch_ = 0;
}

void BulletMarks::collect(Engine& engine, std::vector<Instance>& boxes,
                          std::vector<Instance>& spheres) {
  const Camera* camera = engine.mainCamera();
  if (engine.activeSceneIndex() != scene_ || camera != camera_) {
    forget();
    scene_ = engine.activeSceneIndex();
    camera_ = camera;
  }
  const double now = engine.time();
  if (const ImpactLog* log = ImpactLog::find(engine)) {
    // What came since the last look, oldest first; more than the log holds are lost to it.
    const auto& impacts = log->impacts();
    if (impacts.total() < impactsSeen_) impactsSeen_ = 0;  // a new log
    const int fresh =
        std::min<int>(static_cast<int>(impacts.total() - impactsSeen_), impacts.size());
    for (int i = fresh - 1; i >= 0; --i) {
      const ImpactLog::Impact& impact = impacts.recent(i);
      // A body bleeds, it is not marked; a shot that did not know its surface has nowhere to lie.
      if (impact.surface != ImpactLog::Surface::World || glm::length(impact.normal) < 0.5f)
        continue;
      kit::KitRandom random(impact.serial * 0x9FB21C651E98DF25ull + 3u);
      const float turn = random.range(0.f, glm::half_pi<float>());
      const float across = kHoleSize * random.range(0.75f, 1.3f);
      holes_[nextHole_] = {onSurface(impact.point, impact.normal, turn, across), impact.time};
      nextHole_ = (nextHole_ + 1) % kCapacity;
      holeCount_ = std::min(holeCount_ + 1, kCapacity);
    }
    impactsSeen_ = impacts.total();

    const auto& blasts = log->blasts();
    if (blasts.total() < blastsSeen_) blastsSeen_ = 0;
    const int blown = std::min<int>(static_cast<int>(blasts.total() - blastsSeen_), blasts.size());
    for (int i = blown - 1; i >= 0; --i) {
      const ImpactLog::Blast& b = blasts.recent(i);
      const float across = kScorchAcross * b.radius;
      const glm::vec3 at = b.point - glm::vec3(0.f, kGroundBelow, 0.f);
      scorchMarks_[nextScorch_] = {glm::scale(glm::translate(glm::mat4(1.f), at),
                                              glm::vec3(across, 2.f * kThickness, across)),
                                   b.time};
      nextScorch_ = (nextScorch_ + 1) % kScorchCapacity;
      scorchCount_ = std::min(scorchCount_ + 1, kScorchCapacity);
    }
    blastsSeen_ = blasts.total();
  }

  for (int i = 0; i < scorchCount_; ++i) {
    const Mark& m = scorchMarks_[i];
    const float shown = opacity(static_cast<float>(now - m.time));
    if (shown > 0.f) spheres.push_back({m.model, glm::vec4(kScorch, kScorchAlpha * shown)});
  }
  // The chips first, under the holes: the see-through lists are drawn in order.
  const glm::mat4 chip =
      glm::scale(glm::rotate(glm::mat4(1.f), glm::quarter_pi<float>(), glm::vec3(0, 0, 1)),
                 glm::vec3(kChipScale, kChipScale, 0.5f));
  for (int i = 0; i < holeCount_; ++i) {
    const Mark& m = holes_[i];
    const float shown = opacity(static_cast<float>(now - m.time));
    if (shown > 0.f) boxes.push_back({m.model * chip, glm::vec4(kChip, kChipAlpha * shown)});
  }
  for (int i = 0; i < holeCount_; ++i) {
    const Mark& m = holes_[i];
    const float shown = opacity(static_cast<float>(now - m.time));
    if (shown > 0.f) boxes.push_back({m.model, glm::vec4(kHole, kHoleAlpha * shown)});
  }
}

}  // namespace cp::window
