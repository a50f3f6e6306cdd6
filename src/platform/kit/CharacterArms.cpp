#include "platform/kit/CharacterArms.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Shape.h"
#include "platform/kit/GunHold.h"

namespace cp::kit {

namespace {

constexpr std::size_t kLeft = 0, kRight = 1;

float sideSign(std::size_t side) { return side == kRight ? 1.f : -1.f; }

// Turns the figure's space about its up axis: positive takes +x (the right) backwards.
glm::vec3 turned(glm::vec3 p, float degrees) {
  const float a = glm::radians(degrees);
  const float c = std::cos(a), s = std::sin(a);
  return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}

// A frame whose +y runs along `axis` (a capsule stands on its origin along +y).
glm::mat4 along(glm::vec3 from, glm::vec3 axis) {
  const float length = glm::length(axis);
  const glm::vec3 y = length > 1e-6f ? axis / length : glm::vec3(0.f, 1.f, 0.f);
  const glm::vec3 hint = std::abs(y.z) < 0.9f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(1.f, 0.f, 0.f);
  const glm::vec3 x = glm::normalize(glm::cross(y, hint));
  const glm::vec3 z = glm::cross(x, y);
  glm::mat4 m(1.f);
  m[0] = glm::vec4(x, 0.f);
  m[1] = glm::vec4(y, 0.f);
  m[2] = glm::vec4(z, 0.f);
  m[3] = glm::vec4(from, 1.f);
  return m;
}

// Turns +z onto +y: a cylinder or a fist laid along a frame from along().
const glm::mat4 kZUp = glm::rotate(glm::mat4(1.f), glm::radians(-90.f), glm::vec3(1.f, 0.f, 0.f));

GameObject& limb(Engine& engine, Transform& root, std::string_view name, glm::vec3 at,
                 Shape::Kind kind, glm::vec3 size, glm::vec4 colour) {
  GameObject& part = engine.createObject(std::string(name), &root);
  part.transform().setLocalPosition(at);
  part.addComponent<Shape>(kind, size, colour);
  return part;
}

}  // namespace

void CharacterArms::build(Engine& engine, Transform& root, float shoulderHeight, float shoulderOut,
                          glm::vec4 sleeve, glm::vec4 skin) {
  for (std::size_t side : {kLeft, kRight}) {
    const glm::vec3 shoulder =
        turned({sideSign(side) * shoulderOut, shoulderHeight, 0.f}, kBladeDegrees);
    const glm::vec3 elbowAt = shoulder - glm::vec3(0.f, kUpperLength, 0.f);
    const glm::vec3 handAt = elbowAt - glm::vec3(0.f, kForeLength, 0.f);
    limb(engine, root, kUpperNames[side], shoulder, Shape::Kind::Capsule,
         {kUpperWidth, kUpperLength, 0.f}, sleeve);
    limb(engine, root, kForeNames[side], elbowAt, Shape::Kind::Cylinder,
         {kForeWidth, kForeWidth, kForeLength}, sleeve);
    limb(engine, root, kHandNames[side], handAt, Shape::Kind::Box, kHandSize, skin);
  }
  // At rest until a look or a menu poses them: never drawn standing up off the shoulders.
  CharacterArms arms;
  if (arms.find(root)) arms.pose(glm::mat4(1.f), 1.f, nullptr);
}

glm::vec3 CharacterArms::elbow(glm::vec3 shoulder, glm::vec3 hand, glm::vec3 bend, float upper,
                               float fore) {
  const glm::vec3 reach = hand - shoulder;
  const float d = glm::length(reach);
  if (d < 1e-5f) return shoulder + glm::normalize(bend) * upper;
  const glm::vec3 n = reach / d;
  if (d >= upper + fore) return shoulder + n * (d * upper / (upper + fore));
  // The law of cosines puts the elbow on a circle round the line; `bend` picks the point.
  const float shortest = std::abs(upper - fore) + 1e-4f;
  const float span = std::max(d, shortest);
  const float along = (upper * upper + span * span - fore * fore) / (2.f * span);
  const float out = std::sqrt(std::max(0.f, upper * upper - along * along));
  glm::vec3 side = bend - glm::dot(bend, n) * n;
  if (glm::length(side) < 1e-5f) {
    side = glm::cross(n, glm::vec3(1.f, 0.f, 0.f));
    if (glm::length(side) < 1e-5f) side = glm::cross(n, glm::vec3(0.f, 0.f, 1.f));
  }
  return shoulder + n * along + glm::normalize(side) * out;
}

bool CharacterArms::handsOf(const Transform& root, const Transform& gun, GunModel::Hands& out) {
  const GunHold* hold = gun.gameObject().getComponent<GunHold>();
  const Transform* on = &gun;
  if (!hold) {
    on = gun.findChild(GunModel::kModelName);
    hold = on ? on->gameObject().getComponent<GunHold>() : nullptr;
  }
  if (!hold) return false;
  const glm::mat4 m = on->matrixIn(root);
  out.grip = glm::vec3(m * glm::vec4(hold->hands.grip, 1.f));
  out.support = glm::vec3(m * glm::vec4(hold->hands.support, 1.f));
  return true;
}

void CharacterArms::holdStill(Transform& root, const Transform& gun) {
  CharacterArms arms;
  GunModel::Hands hands;
  if (arms.find(root) && handsOf(root, gun, hands)) arms.pose(glm::mat4(1.f), 1.f, &hands);
}

bool CharacterArms::find(Transform& root) {
  found_ = false;
  for (std::size_t side : {kLeft, kRight}) {
    const Transform* upper = root.findChild(kUpperNames[side]);
    const Transform* fore = root.findChild(kForeNames[side]);
    const Transform* hand = root.findChild(kHandNames[side]);
    if (!upper || !fore || !hand) return false;
    Arm& arm = arms_[side];
    arm.upper = upper->gameObject().getComponent<Shape>();
    arm.fore = fore->gameObject().getComponent<Shape>();
    arm.hand = hand->gameObject().getComponent<Shape>();
    arm.upperAt = upper->localPosition();
    arm.foreAt = fore->localPosition();
    arm.handAt = hand->localPosition();
  }
  found_ = true;
  return true;
}

void CharacterArms::pose(const glm::mat4& picture, float bodyKept, const GunModel::Hands* hold,
                         float swing) {
  if (!found_) return;
  for (std::size_t side : {kLeft, kRight}) {
    Arm& arm = arms_[side];
    const float s = sideSign(side);
    // Empty-handed, a figure stands square to its front.
    glm::vec3 shoulder = hold ? arm.upperAt : turned(arm.upperAt, -kBladeDegrees);
    shoulder.y *= bodyKept;
    glm::vec3 hand;
    glm::vec3 bend;
    if (hold) {
      hand = side == kRight ? hold->grip : hold->support;
      // The trigger elbow out and down, the front elbow down under the gun.
      bend = side == kRight ? glm::vec3(0.7f, -0.7f, -0.2f) : glm::vec3(-0.35f, -1.f, 0.f);
    } else {
      // Swung forward, the hand comes up as well as ahead: the arm turns about the shoulder.
      const float ahead = side == kLeft ? swing : -swing;
      const float reach = (kUpperLength + kForeLength) * 0.97f;
      hand =
          shoulder + glm::vec3(s * 0.05f, -std::sqrt(std::max(0.f, reach * reach - ahead * ahead)),
                               0.05f + ahead);
      bend = glm::vec3(s * 0.2f, 0.f, -1.f);  // elbows back, as arms hang
    }
    Joints& j = joints_[side];
    j.shoulder = shoulder;
    j.hand = hand;
    j.elbow = elbow(shoulder, hand, bend);

    const glm::vec3 upperAxis = j.elbow - j.shoulder;
    if (Shape* upper = arm.upper.get()) {
      // Stands on the shoulder, its top cap centred on the elbow.
      upper->size.y = glm::length(upperAxis) + upper->size.x * 0.5f;
      upper->pose =
          glm::translate(glm::mat4(1.f), -arm.upperAt) * picture * along(j.shoulder, upperAxis);
    }
    // The forearm runs from the elbow (inside the upper arm's cap) into the fist, which lies
    // along it: a cylinder and a box, the cheapest shapes that close the arm.
    const glm::vec3 foreAxis = j.hand - j.elbow;
    const glm::mat4 alongFore = along(glm::vec3(0.f), foreAxis) * kZUp;
    if (Shape* fore = arm.fore.get()) {
      fore->size.z = glm::length(foreAxis);
      fore->pose = glm::translate(glm::mat4(1.f), -arm.foreAt) * picture *
                   glm::translate(glm::mat4(1.f), (j.elbow + j.hand) * 0.5f) * alongFore;
    }
    if (Shape* h = arm.hand.get()) {
      h->pose = glm::translate(glm::mat4(1.f), -arm.handAt) * picture *
                glm::translate(glm::mat4(1.f), j.hand) * alongFore;
    }
  }
}

}  // namespace cp::kit
