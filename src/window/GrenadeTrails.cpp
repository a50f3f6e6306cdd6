/*
 * Keeps a short history of positions for each grenade in flight and turns it into instances. A
 * frame needs begin, then track per grenade, then draw; the shared frame counter ties them
 * together, as draw shows only slots stamped with the current frame. Each slot's points form a
 * ring buffer that overwrites its oldest sample.
 */
#include "window/GrenadeTrails.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace cp::window {

namespace {

// The kit's grenade is 0.12 m across: at twenty metres that is two pixels.
constexpr float kBallMetres = 0.12f;
constexpr float kMinBallPx = 7.f;
constexpr glm::vec4 kBall{0.12f, 0.13f, 0.11f, 1.f};
constexpr float kTrailMetres = 0.03f;
constexpr float kMinTrailPx = 2.f;
constexpr glm::vec3 kSmoke{0.92f, 0.92f, 0.9f};
constexpr float kSmokeAlpha = 0.5f;

}  // namespace

void GrenadeTrails::begin() { ++frame_; }

void GrenadeTrails::track(const void* id, glm::vec3 at, double now) {
  Trail* trail = nullptr;
  Trail* free = nullptr;
  for (Trail& t : trails_) {
    // A slot skipped for a whole frame no longer matches, so a new grenade at a reused address
    // starts its own trail.
    if (t.id == id && t.frame + 1 >= frame_) trail = &t;
    if (!free && (!t.id || t.frame + 1 < frame_)) free = &t;
  }
  if (!trail) {
    // Table full: this grenade goes undrawn until a slot frees up.
    if (!free) return;
    trail = free;
    *trail = Trail{};
    trail->id = id;
  }
  // A new scene's clock starts again: so does the trail.
  if (now < trail->sampledAt) trail->count = 0;
  trail->frame = frame_;
  trail->head = at;
  if (trail->count == 0 || now - trail->sampledAt >= kSampleSeconds) {
    trail->points[static_cast<std::size_t>(trail->next)] = at;
    trail->next = (trail->next + 1) % kPoints;
    trail->count = std::min(trail->count + 1, kPoints);
    trail->sampledAt = now;
  }
}

void GrenadeTrails::draw(glm::vec3 eye, float pixelAngle, std::vector<Instance>& balls,
                         std::vector<Instance>& trails) const {
  for (const Trail& t : trails_) {
    if (t.frame != frame_ || t.count == 0) continue;
    const float metresPerPixel = glm::length(t.head - eye) * pixelAngle;
    const float ball = metresPerPixel * kMinBallPx;
    // Nearer grenades get no ball here: at 0.001 radians a pixel, 7 pixels exceed 0.12 m only
    // beyond about 17 m.
    if (ball > kBallMetres) {
      balls.push_back({glm::scale(glm::translate(glm::mat4(1.f), t.head), glm::vec3(ball)), kBall});
    }
    const float width = std::max(kTrailMetres, metresPerPixel * kMinTrailPx);
    glm::vec3 nearer = t.head;
    for (int i = 0; i < t.count; ++i) {
      // Walks back from the newest sample: with next = 0, i = 0 reads point 23. Adding kPoints
      // keeps the index from going negative.
      const int at = (t.next - 1 - i + kPoints) % kPoints;
      const glm::vec3 p = t.points[static_cast<std::size_t>(at)];
      if (glm::length(p - nearer) > 1e-3f) {
        const float fade = 1.f - static_cast<float>(i) / kPoints;
        trails.push_back({streak(p, nearer, width * (0.4f + 0.6f * fade)),
                          glm::vec4(kSmoke, kSmokeAlpha * fade)});
      }
      nearer = p;
    }
  }
}

}  // namespace cp::window
