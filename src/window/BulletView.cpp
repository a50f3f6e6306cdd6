#include "window/BulletView.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/Projectile.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp::window {

namespace {

// Behind, above and to the right of the round, looking a little past it: the round sits just
// below and left of the centre with the target ahead in plain sight.
constexpr float kBehind = 0.75f;
constexpr float kAbove = 0.16f;
constexpr float kBeside = 0.22f;
constexpr float kLookAhead = 4.f;
// Over the hold the view drifts back and up, off the falling body.
constexpr float kHoldDrift = 1.2f;
constexpr float kWakeWidth = 0.004f;
constexpr glm::vec4 kWakeColour{1.6f, 1.6f, 1.7f, 0.25f};
constexpr float kStreakLength = 2.5f;
constexpr float kStreakWidth = 0.009f;
constexpr int kStreakPieces = 6;
constexpr glm::vec3 kStreakColour{2.5f, 2.2f, 1.6f};

View lookingFrom(glm::vec3 eye, glm::vec3 at) {
  View view;
  view.position = eye;
  const glm::vec3 f = at - eye;
  if (glm::length(f) > 1e-5f) view.rotation = glm::quatLookAtLH(glm::normalize(f), {0, 1, 0});
  view.fieldOfView = BulletView::kFieldOfView;
  return view;
}

glm::vec3 nearestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  const glm::vec3 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  if (length2 < 1e-10f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / length2, 0.f, 1.f);
}

}  // namespace

glm::vec3 BulletView::clearOf(glm::vec3 eye, std::span<const physics::WorldShape> bodies,
                              glm::vec3 away) {
  using Kind = physics::WorldShape::Kind;
  // Bodies touch (a head on its neck, two soldiers side by side): a push out of one can land in
  // the next, so go round a few times.
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    for (const physics::WorldShape& body : bodies) {
      if (body.kind == Kind::Box) continue;
      const glm::vec3 core =
          body.kind == Kind::Sphere ? body.center : nearestOnSegment(body.a, body.b, eye);
      const glm::vec3 out = eye - core;
      const float reach = body.radius + kClearance;
      const float distance = glm::length(out);
      if (distance >= reach) continue;
      eye = core + (distance > 1e-4f ? out / distance : away) * reach;
      moved = true;
    }
    if (!moved) break;
  }
  return eye;
}

std::optional<View> BulletView::follow(const kit::Projectile* shot, const View& camera, double now,
                                       const Engine& engine) {
  bodies_.clear();
  if (shot) {
    for (const GameObject* root : engine.roots()) {
      found_.clear();
      physics::collidersInChildren(*root, found_);
      for (const physics::Collider* collider : found_) {
        if (collider->isTrigger || !collider->enabled()) continue;
        const physics::WorldShape shape = collider->worldShape();
        if (shape.kind != physics::WorldShape::Kind::Box) bodies_.push_back(shape);
      }
    }
  }
  return follow(shot, camera, now, bodies_);
}

std::optional<View> BulletView::follow(const kit::Projectile* shot, const View& camera, double now,
                                       std::span<const physics::WorldShape> bodies) {
  if (!shot) {
    shot_ = nullptr;
    riding_ = inFlight_ = false;
    return std::nullopt;
  }
  if (shot != shot_) {
    shot_ = shot;
    from_ = shot->transform().position() - shot->direction * shot->travelled;
    startedAt_ = now;
    landedAt_ = -1.0;
  }
  const float length = glm::length(shot->direction);
  if (length > 1e-5f) direction_ = shot->direction / length;
  const glm::vec3 side =
      glm::normalize(glm::cross(glm::vec3(0, 1, 0), direction_) + glm::vec3(1e-4f, 0.f, 0.f));
  if (!shot->delivered()) {
    at_ = shot->transform().position();
    riding_ = inFlight_ = true;
    const glm::vec3 eye = at_ - direction_ * kBehind + glm::vec3(0, kAbove, 0) + side * kBeside;
    const View behind = lookingFrom(eye, at_ + direction_ * kLookAhead);
    const float t = std::clamp(static_cast<float>(now - startedAt_) / kSwoopSeconds, 0.f, 1.f);
    const float ease = t * t * (3.f - 2.f * t);
    View view;
    // Straight from the player's camera to behind the round would cut through the shooter's
    // head; each point of the way is moved out round whatever body it would be inside.
    view.position = clearOf(glm::mix(camera.position, behind.position, ease), bodies, side);
    view.rotation = glm::slerp(camera.rotation, behind.rotation, ease);
    view.fieldOfView = glm::mix(camera.fieldOfView, behind.fieldOfView, ease);
    return view;
  }
  inFlight_ = false;
  if (landedAt_ < 0.0) landedAt_ = now;
  const auto held = static_cast<float>(now - landedAt_);
  if (held < 0.f || held > kHoldSeconds) {
    riding_ = false;
    return std::nullopt;
  }
  riding_ = true;
  const float drift = kHoldDrift * std::sqrt(held / kHoldSeconds);
  const glm::vec3 eye = at_ - direction_ * (kBehind + drift * 2.f) +
                        glm::vec3(0, kAbove + drift * 0.6f, 0) + side * (kBeside + drift * 0.5f);
  return lookingFrom(clearOf(eye, bodies, side), at_);
}

void BulletView::addWake(std::vector<Instance>& streaks) const {
  if (!inFlight_) return;
  const glm::vec3 path = at_ - from_;
  const float length = glm::length(path);
  if (length < 0.05f) return;
  streaks.push_back({streak(from_, at_, kWakeWidth), kWakeColour});
  // The hot streak right behind the round, thinning and cooling towards its tail.
  const float hot = std::min(length, kStreakLength);
  for (int i = 0; i < kStreakPieces; ++i) {
    const float near = hot * static_cast<float>(i) / kStreakPieces;
    const float far = hot * static_cast<float>(i + 1) / kStreakPieces;
    const float fade = 1.f - static_cast<float>(i) / kStreakPieces;
    streaks.push_back({streak(at_ - direction_ * far, at_ - direction_ * near,
                              kStreakWidth * (0.3f + 0.7f * fade)),
                       glm::vec4(kStreakColour, 0.85f * fade * fade)});
  }
}

}  // namespace cp::window
