#include "window/GrenadeBlast.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/KitRandom.h"

namespace cp::window {

namespace {

constexpr float kFireballSeconds = GrenadeBlast::kFireballSeconds;
constexpr float kSeconds = GrenadeBlast::kSeconds;

// Colours past white light themselves: the scene's shade cannot dim fire.
constexpr glm::vec3 kFlash{5.f, 4.2f, 2.6f};
constexpr glm::vec3 kFireHot{3.4f, 2.f, 0.5f};
constexpr glm::vec3 kFire{3.f, 0.75f, 0.12f};
constexpr glm::vec3 kEmber{0.9f, 0.18f, 0.05f};
constexpr glm::vec3 kSmoke{0.2f, 0.19f, 0.18f};
constexpr glm::vec3 kDust{0.62f, 0.55f, 0.44f};
constexpr glm::vec3 kGravity{0.f, -9.81f, 0.f};

constexpr float kFlashSeconds = 0.25f;
constexpr int kLobes = 7;
constexpr float kLobeSeconds = 0.75f;  // a lobe outlives the fireball's swell a little
constexpr float kRingSeconds = kFireballSeconds;
constexpr float kSmokeFrom = 0.12f;
constexpr float kSmokeRise = 3.f;  // metres over the smoke's life
constexpr int kSmokePuffs = 9;
constexpr int kFragments = 14;
constexpr float kFragmentSeconds = 0.45f;
// Chunks shrink away over the blast's last moments rather than vanish.
constexpr float kChunkGoneFrom = kSeconds - 0.6f;
// The grenade lies a few centimetres off what it landed on.
constexpr float kGroundBelow = 0.05f;

constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeMetres = 0.12f;

glm::mat4 ball(glm::vec3 at, float diameter) {
  return glm::scale(glm::translate(glm::mat4(1.f), at), glm::vec3(diameter));
}

// Out and mostly up: the ground takes what goes down. `lowest` is the least upward share.
glm::vec3 upwards(kit::KitRandom& random, float lowest) {
  const float y = random.range(lowest, 1.f);
  const float a = random.range(0.f, glm::two_pi<float>());
  const float r = std::sqrt(std::max(0.f, 1.f - y * y));
  return {r * std::cos(a), y, r * std::sin(a)};
}

void smoke(glm::vec3 at, float radius, float age, std::uint64_t seed,
           std::vector<Instance>& glows) {
  if (age < kSmokeFrom) return;
  // A few puffs, each rising and swelling at its own pace: a cloud, not a ball. The low ones
  // are the dust the blast kicked up, and spread more than they rise.
  kit::KitRandom random(seed * 0xD1B54A32D192ED03ull + 11u);
  const float across = 2.f * radius;
  const float s = (age - kSmokeFrom) / (kSeconds - kSmokeFrom);
  const float in = std::min(1.f, (age - kSmokeFrom) / 0.2f);
  const float fade = in * std::pow(1.f - s, 1.5f);
  for (int i = 0; i < kSmokePuffs; ++i) {
    const bool dust = i < 3;
    const float a = random.range(0.f, glm::two_pi<float>());
    const float out = random.range(0.2f, 0.6f) * radius * (dust ? 1.6f : 1.f);
    const float rise = random.range(0.6f, 1.2f) * kSmokeRise * (dust ? 0.15f : 1.f);
    const float size = random.range(0.2f, 0.34f) * across * (dust ? 0.8f : 1.f);
    const float shade = random.range(0.8f, 1.4f);
    const glm::vec3 drift(std::cos(a) * out, 0.f, std::sin(a) * out);
    const glm::vec3 centre =
        at + drift * (0.6f + s) + glm::vec3(0.f, 0.3f + rise * std::sqrt(s), 0.f);
    const glm::vec3 colour = dust ? kDust * shade : kSmoke * shade;
    // A thin wide shell over a denser core: the puff's edge thins out instead of ending hard.
    const float grown = size * (0.7f + 0.7f * std::sqrt(s));
    const float alpha = (dust ? 0.3f : 0.45f) * fade;
    glows.push_back({ball(centre, grown * 1.35f), glm::vec4(colour, alpha * 0.35f)});
    glows.push_back({ball(centre, grown), glm::vec4(colour, alpha * 0.75f)});
  }
}

void fireball(glm::vec3 at, float radius, float age, std::uint64_t seed,
              std::vector<Instance>& glows) {
  const float across = 2.f * radius;
  // The dust thrown along the ground, out to where the blast still hurts: flat, not a dome.
  if (age < kRingSeconds) {
    const float t = age / kRingSeconds;
    const float reach = across * (0.25f + 0.75f * std::sqrt(t));
    glows.push_back({glm::scale(glm::translate(glm::mat4(1.f), at + glm::vec3(0.f, 0.1f, 0.f)),
                                glm::vec3(reach, 0.05f * across * (1.f - 0.5f * t), reach)),
                     glm::vec4(kDust, 0.5f * (1.f - t) * (1.f - t))});
  }
  if (age < kLobeSeconds) {
    // Lobes of fire pushed out of the heart, rising as they burn out and cooling as they go.
    kit::KitRandom random(seed * 0xA24BAED4963EE407ull + 3u);
    const float t = age / kLobeSeconds;
    const float swell = std::sqrt(std::min(1.f, age / kFireballSeconds));
    for (int i = 0; i < kLobes; ++i) {
      const glm::vec3 dir = upwards(random, 0.f);
      const float out = random.range(0.25f, 0.5f) * radius;
      const float size = random.range(0.45f, 0.7f) * radius;
      const float life = random.range(0.75f, 1.f);
      const float u = std::min(1.f, t / life);
      if (u >= 1.f) continue;
      const glm::vec3 colour = u < 0.4f ? glm::mix(kFireHot, kFire, u / 0.4f)
                                        : glm::mix(kFire, kEmber, (u - 0.4f) / 0.6f);
      const glm::vec3 centre = at + dir * out * swell + glm::vec3(0.f, 0.6f * radius * u * u, 0.f);
      glows.push_back(
          {ball(centre, size * (0.4f + 0.8f * swell)), glm::vec4(colour, 0.85f * (1.f - u * u))});
    }
  }
  if (age < kFlashSeconds) {
    const float t = age / kFlashSeconds;
    glows.push_back(
        {ball(at, across * (0.15f + 0.3f * std::sqrt(t))), glm::vec4(kFlash, 0.95f * (1.f - t))});
  }
}

void fragments(glm::vec3 at, float radius, float age, std::uint64_t seed,
               std::vector<Instance>& streaks) {
  if (age >= kFragmentSeconds) return;
  kit::KitRandom random(seed * 0x9E3779B97F4A7C15ull + 5u);
  const float t = age / kFragmentSeconds;
  for (int i = 0; i < kFragments; ++i) {
    const glm::vec3 dir = upwards(random, 0.05f);
    const float speed = random.range(0.9f, 1.6f) * radius / kFragmentSeconds;
    const glm::vec3 head = at + dir * speed * age + 0.5f * kGravity * age * age;
    const glm::vec3 tail = head - glm::normalize(dir * speed + kGravity * age) * 0.6f * (1.f - t);
    if (glm::length(head - tail) < 1e-3f) continue;
    streaks.push_back(
        {streak(tail, head, 0.08f * (1.f - 0.5f * t)), glm::vec4(glm::mix(kFlash, kFire, t), 1.f)});
  }
}

void chunks(glm::vec3 at, float radius, float age, std::vector<Instance>& out, std::uint64_t seed) {
  // Earth and casing: thrown up, tumbling while they fly, lying where they come down.
  kit::KitRandom random(seed * 0xC2B2AE3D27D4EB4Full + 7u);
  const float ground = at.y - kGroundBelow;
  const float g = -kGravity.y;
  const float gone = std::clamp((kSeconds - age) / (kSeconds - kChunkGoneFrom), 0.f, 1.f);
  for (int i = 0; i < GrenadeBlast::kChunks; ++i) {
    const glm::vec3 dir = upwards(random, 0.3f);
    const float speed = random.range(0.6f, 1.3f) * std::sqrt(g * radius);
    const float size = random.range(0.05f, 0.13f);
    const glm::vec3 axis = glm::normalize(upwards(random, -1.f) + glm::vec3(0.f, 0.01f, 0.f));
    const float spin = random.range(8.f, 20.f);  // radians a second
    const float shade = random.range(0.7f, 1.2f);
    const glm::vec3 colour = (i % 3 == 0 ? glm::vec3(0.22f, 0.23f, 0.2f)     // casing
                                         : glm::vec3(0.36f, 0.29f, 0.2f)) *  // earth
                             shade;
    // Till it is back down to the ground it left, resting on its own half size.
    const glm::vec3 v = dir * speed;
    const float drop = at.y - (ground + size * 0.5f);
    const float landed = (v.y + std::sqrt(v.y * v.y + 2.f * g * std::max(drop, 0.f))) / g;
    const float flying = std::min(age, landed);
    const glm::vec3 p = at + v * flying + 0.5f * kGravity * flying * flying;
    glm::mat4 m = glm::translate(glm::mat4(1.f), p);
    m = glm::rotate(m, spin * flying, axis);
    out.push_back({glm::scale(m, glm::vec3(size * gone)), glm::vec4(colour, 1.f)});
  }
}

}  // namespace

glm::vec3 GrenadeBlast::shake(float age) {
  if (age < 0.f || age >= kShakeSeconds) return glm::vec3(0.f);
  const float amount = kShakeMetres * (1.f - age / kShakeSeconds);
  return amount * glm::vec3(std::sin(age * 71.f), std::sin(age * 53.f + 1.f), 0.f);
}

void GrenadeBlast::collect(glm::vec3 at, float radius, float age, std::uint64_t seed,
                           const Lists& lists) {
  if (age < 0.f || age >= kSeconds) return;
  // Drawn back to front within the blast: smoke, dust and fire, flash.
  smoke(at, radius, age, seed, lists.glows);
  fireball(at, radius, age, seed, lists.glows);
  fragments(at, radius, age, seed, lists.streaks);
  chunks(at, radius, age, lists.chunks, seed);
}

glm::vec3 GrenadeBlast::collect(Engine& engine, const Lists& lists) {
  const kit::ImpactLog* log = kit::ImpactLog::find(engine);
  if (!log) return glm::vec3(0.f);
  const double now = engine.time();
  glm::vec3 jolt(0.f);
  const auto& blasts = log->blasts();
  for (int i = 0; i < blasts.size(); ++i) {
    const kit::ImpactLog::Blast& b = blasts.recent(i);
    const auto age = static_cast<float>(now - b.time);
    if (age >= kSeconds) break;  // newest first: the rest are older still
    collect(b.point, b.radius, age, b.serial, lists);
    jolt += shake(age);
  }
  return jolt;
}

}  // namespace cp::window
