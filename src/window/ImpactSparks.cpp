#include "window/ImpactSparks.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/KitRandom.h"

namespace cp::window {

namespace {

using kit::ImpactLog;

constexpr int kWallSparks = 9;
constexpr int kBodyDrops = 5;
constexpr glm::vec3 kGravity{0.f, -9.81f, 0.f};
// Past white, as the tracers are, so light and shade cannot dim a spark while it is hot.
constexpr glm::vec3 kSparkHot{4.f, 3.3f, 1.6f};
constexpr glm::vec3 kSparkCool{1.6f, 0.45f, 0.1f};
constexpr glm::vec3 kDrop{0.45f, 0.02f, 0.03f};
constexpr glm::vec3 kDust{0.78f, 0.74f, 0.66f};
constexpr glm::vec3 kFlash{3.f, 2.6f, 1.6f};
constexpr glm::vec3 kBlood{0.85f, 0.04f, 0.07f};
constexpr float kFlashSeconds = 0.05f;
// Smallest sizes on screen, in pixels, however far the impact.
constexpr float kMinSparkWidthPx = 2.f;
constexpr float kMinSparkLengthPx = 9.f;
constexpr float kMinPuffPx = 18.f;

glm::vec3 unitVector(kit::KitRandom& random) {
  // Uniform on the sphere: height uniform, angle uniform.
  const float y = random.range(-1.f, 1.f);
  const float a = random.range(0.f, glm::two_pi<float>());
  const float r = std::sqrt(std::max(0.f, 1.f - y * y));
  return {r * std::cos(a), y, r * std::sin(a)};
}

glm::mat4 ball(glm::vec3 at, float diameter) {
  return glm::scale(glm::translate(glm::mat4(1.f), at), glm::vec3(diameter));
}

}  // namespace

void ImpactSparks::collect(Engine& engine, glm::vec3 eye, float pixelAngle,
                           std::vector<Instance>& streaks, std::vector<Instance>& puffs) {
  const ImpactLog* log = ImpactLog::find(engine);
  if (!log) return;
  const double now = engine.time();
  const float longest = std::max(kSparkSeconds, kPuffSeconds);
  for (int i = 0; i < log->size(); ++i) {
    const ImpactLog::Impact& impact = log->recent(i);
    const auto age = static_cast<float>(now - impact.time);
    if (age >= longest) break;  // newest first: the rest are older still
    if (age < 0.f) continue;    // left behind by a new scene's clock
    const float metresPerPixel = glm::length(impact.point - eye) * pixelAngle;
    const bool body = impact.surface == ImpactLog::Surface::Character;
    // Out of the surface; a hit without a normal bursts upwards.
    const glm::vec3 out =
        glm::length(impact.normal) > 0.5f ? impact.normal : glm::vec3(0.f, 1.f, 0.f);
    kit::KitRandom random(impact.serial * 0x2545F4914F6CDD1Dull + 17u);

    if (age < kSparkSeconds) {
      const float t = age / kSparkSeconds;
      const int count = body ? kBodyDrops : kWallSparks;
      const float width = std::max(body ? 0.03f : 0.015f, metresPerPixel * kMinSparkWidthPx);
      const glm::vec3 colour = body ? kDrop : glm::mix(kSparkHot, kSparkCool, t);
      for (int s = 0; s < count; ++s) {
        const glm::vec3 dir = glm::normalize(out + unitVector(random) * 0.85f);
        const float speed = body ? random.range(1.5f, 3.f) : random.range(3.5f, 7.f);
        const auto at = [&](float time) {
          return impact.point + dir * speed * time + 0.5f * kGravity * time * time;
        };
        const glm::vec3 head = at(age);
        // A spark is drawn as the stretch it covers in a moment: its own motion blur.
        const float length =
            std::max(speed * 0.03f * (1.f - t), metresPerPixel * kMinSparkLengthPx);
        const glm::vec3 tail = head - glm::normalize(dir * speed + kGravity * age) * length;
        streaks.push_back({streak(tail, head, width * (1.f - 0.6f * t)), glm::vec4(colour, 1.f)});
      }
    }
    if (age < kPuffSeconds) {
      const float t = age / kPuffSeconds;
      const float grow = std::sqrt(t);
      const float diameter =
          std::max(body ? 0.28f : 0.22f, metresPerPixel * kMinPuffPx) * (0.6f + 0.75f * grow);
      const glm::vec3 colour = body ? kBlood : age < kFlashSeconds ? kFlash : kDust;
      const float fade = (1.f - t) * (1.f - t);
      puffs.push_back(
          {ball(impact.point + out * diameter * 0.3f, diameter), glm::vec4(colour, 0.75f * fade)});
    }
  }
}

}  // namespace cp::window
