#include "window/GrenadeBlast.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/kit/KitRandom.h"

namespace cp::window {

namespace {

constexpr float kFlashSeconds = 0.25f;
constexpr glm::vec3 kFlash{5.f, 4.2f, 2.6f};
constexpr glm::vec3 kFire{3.f, 0.6f, 0.12f};
constexpr float kSmokeFrom = 0.12f;
constexpr float kSmokeRise = 2.2f;  // metres over the smoke's life
constexpr glm::vec3 kSmoke{0.2f, 0.19f, 0.18f};
constexpr int kSmokePuffs = 6;
constexpr int kFragments = 14;
constexpr float kFragmentSeconds = 0.45f;
constexpr glm::vec3 kGravity{0.f, -9.81f, 0.f};

glm::mat4 ball(glm::vec3 at, float diameter) {
  return glm::scale(glm::translate(glm::mat4(1.f), at), glm::vec3(diameter));
}

}  // namespace

void GrenadeBlast::collect(glm::vec3 at, float radius, float age, std::uint64_t seed,
                           std::vector<Instance>& streaks, std::vector<Instance>& glows) {
  if (age < 0.f || age >= kSeconds) return;
  const float across = 2.f * radius;
  // Drawn back to front within the blast: smoke, fireball, flash.
  if (age >= kSmokeFrom) {
    // A few puffs, each rising and swelling at its own pace: a cloud, not a ball.
    kit::KitRandom random(seed * 0xD1B54A32D192ED03ull + 11u);
    const float s = (age - kSmokeFrom) / (kSeconds - kSmokeFrom);
    const float in = std::min(1.f, (age - kSmokeFrom) / 0.2f);
    const float fade = in * std::pow(1.f - s, 1.5f);
    for (int i = 0; i < kSmokePuffs; ++i) {
      const float a = random.range(0.f, glm::two_pi<float>());
      const float out = random.range(0.2f, 0.6f) * radius;
      const float rise = random.range(0.6f, 1.2f) * kSmokeRise;
      const float size = random.range(0.2f, 0.34f) * across;
      const glm::vec3 drift(std::cos(a) * out, 0.f, std::sin(a) * out);
      glows.push_back(
          {ball(at + drift * (0.6f + s) + glm::vec3(0.f, 0.3f + rise * std::sqrt(s), 0.f),
                size * (0.7f + 0.6f * std::sqrt(s))),
           glm::vec4(kSmoke * random.range(0.8f, 1.4f), 0.42f * fade)});
    }
  }
  if (age < kFireballSeconds) {
    const float t = age / kFireballSeconds;
    glows.push_back({ball(at, across * (0.2f + 0.8f * std::sqrt(t))),
                     glm::vec4(kFire, 0.8f * (1.f - t) * (1.f - t))});
  }
  if (age < kFlashSeconds) {
    const float t = age / kFlashSeconds;
    glows.push_back(
        {ball(at, across * (0.15f + 0.3f * std::sqrt(t))), glm::vec4(kFlash, 0.95f * (1.f - t))});
  }
  if (age < kFragmentSeconds) {
    kit::KitRandom random(seed * 0x9E3779B97F4A7C15ull + 5u);
    const float t = age / kFragmentSeconds;
    for (int i = 0; i < kFragments; ++i) {
      // Out and mostly up: the ground takes what goes down.
      const float y = random.range(0.05f, 1.f);
      const float a = random.range(0.f, glm::two_pi<float>());
      const float r = std::sqrt(1.f - y * y);
      const glm::vec3 dir(r * std::cos(a), y, r * std::sin(a));
      const float speed = random.range(0.9f, 1.6f) * radius / kFragmentSeconds;
      const glm::vec3 head = at + dir * speed * age + 0.5f * kGravity * age * age;
      const glm::vec3 tail = head - glm::normalize(dir * speed + kGravity * age) * 0.6f * (1.f - t);
      if (glm::length(head - tail) < 1e-3f) continue;
      streaks.push_back({streak(tail, head, 0.08f * (1.f - 0.5f * t)),
                         glm::vec4(glm::mix(kFlash, kFire, t), 1.f)});
    }
  }
}

}  // namespace cp::window
