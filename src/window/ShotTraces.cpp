#include "window/ShotTraces.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/kit/ImpactLog.h"

namespace cp::window {

namespace {

constexpr float kWidth = 0.03f;
constexpr float kMinWidthPx = 2.f;
// Past white, as the player's tracers are, so no shade dims them.
constexpr glm::vec4 kHostile{3.5f, 0.35f, 0.12f, 1.f};
constexpr glm::vec4 kFriendly{0.5f, 1.4f, 3.5f, 1.f};

}  // namespace

void ShotTraces::collect(Engine& engine, glm::vec3 eye, float pixelAngle,
                         std::vector<Instance>& streaks) {
  const kit::ImpactLog* log = kit::ImpactLog::find(engine);
  if (!log) return;
  const auto& traces = log->traces();
  const double now = engine.time();
  for (int i = 0; i < traces.size(); ++i) {
    const kit::ImpactLog::Trace& trace = traces.recent(i);
    const auto age = static_cast<float>(now - trace.time);
    if (age < 0.f) continue;  // left behind by a new scene's clock
    const glm::vec3 path = trace.to - trace.from;
    const float length = glm::length(path);
    if (length < 1e-3f) continue;
    const float head = kSpeed * age;
    if (head - kLength >= length) continue;  // this one is over; older ones may be longer
    const glm::vec3 along = path / length;
    const glm::vec3 front = trace.from + along * std::min(head, length);
    const glm::vec3 back = trace.from + along * std::max(0.f, head - kLength);
    if (glm::length(front - back) < 1e-3f) continue;
    const float width = std::max(kWidth, glm::length(front - eye) * pixelAngle * kMinWidthPx);
    streaks.push_back({streak(back, front, width), trace.friendly ? kFriendly : kHostile});
  }
}

}  // namespace cp::window
