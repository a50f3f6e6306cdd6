#include "platform/kit/GunModel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/GunHold.h"

namespace cp::kit {

namespace {

bool alongBarrel(GunModel::Part p) {
  return p == GunModel::Part::barrel || p == GunModel::Part::muzzle;
}

// Half the extent of a piece along each axis once raked: loose, but never short.
glm::vec3 halfExtent(const GunModel::Piece& piece) {
  const glm::vec3 h = piece.size * 0.5f;
  if (piece.pitch == 0.f) return h;
  const float a = glm::radians(piece.pitch);
  const float c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
  return {h.x, h.y * c + h.z * s, h.y * s + h.z * c};
}

// A hand's centre sits this far under the part it holds, its palm round the part's underside.
constexpr float kPalm = 0.025f;
// The least room between the hands: a hand and a half.
constexpr float kLeastSpan = 0.22f;
// How far ahead of the grip the front hand goes on a gun with nothing to hold there.
constexpr float kReach = 0.45f;

const GunModel::Piece* firstOf(const std::vector<GunModel::Piece>& pieces, GunModel::Part part) {
  for (const GunModel::Piece& p : pieces) {
    if (p.part == part) return &p;
  }
  return nullptr;
}

// The front hand goes under the gun's body, not round what hangs from it or sits on top.
bool heldUnder(GunModel::Part p) {
  using P = GunModel::Part;
  return p != P::magazine && p != P::grip && p != P::foregrip && p != P::bipod && p != P::scope &&
         p != P::sight;
}

}  // namespace

GunModel::Hands GunModel::hands() const {
  Hands h;
  if (pieces.empty()) return h;
  const Piece* receiver = firstOf(pieces, Part::receiver);
  if (!receiver) receiver = &pieces.front();
  if (const Piece* grip = firstOf(pieces, Part::grip)) {
    h.grip = grip->at;
  } else {
    h.grip = {receiver->at.x, receiver->at.y - receiver->size.y * 0.5f - kPalm,
              receiver->at.z - receiver->size.z * 0.25f};
  }
  if (const Piece* fore = firstOf(pieces, Part::foregrip)) {
    h.support = fore->at;
    return h;
  }
  const Piece* guard = firstOf(pieces, Part::handguard);
  float z = std::max(guard ? guard->at.z : h.grip.z + kReach, h.grip.z + kLeastSpan);
  z = std::min(z, boundsMax().z - 2.f * kPalm);
  // Under the lowest of what reaches there; under the receiver's line if nothing does.
  float bottom = receiver->at.y - receiver->size.y * 0.5f;
  bool found = false;
  for (const Piece& p : pieces) {
    const glm::vec3 half = halfExtent(p);
    if (!heldUnder(p.part) || std::abs(p.at.z - z) > half.z) continue;
    const float under = p.at.y - half.y;
    bottom = found ? std::min(bottom, under) : under;
    found = true;
  }
  h.support = {guard ? guard->at.x : receiver->at.x, bottom - kPalm, z};
  return h;
}

GunModel::Hands GunModel::boxHands(glm::vec3 size) {
  GunModel box;
  Piece body;
  body.size = size;
  box.pieces.push_back(body);
  return box.hands();
}

glm::vec3 GunModel::muzzlePoint() const {
  glm::vec3 best(0.f);
  bool found = false;
  for (const Piece& p : pieces) {
    if (!alongBarrel(p.part)) continue;
    const glm::vec3 front = p.at + glm::vec3(0.f, 0.f, p.size.z * 0.5f);
    if (!found || front.z > best.z) best = front;
    found = true;
  }
  return best;
}

glm::vec3 GunModel::boundsMin() const {
  if (pieces.empty()) return glm::vec3(0.f);
  glm::vec3 m(1e9f);
  for (const Piece& p : pieces) m = glm::min(m, p.at - halfExtent(p));
  return m;
}

glm::vec3 GunModel::boundsMax() const {
  if (pieces.empty()) return glm::vec3(0.f);
  glm::vec3 m(-1e9f);
  for (const Piece& p : pieces) m = glm::max(m, p.at + halfExtent(p));
  return m;
}

GunModel GunModel::scoped() const {
  GunModel out = *this;
  if (has(Part::scope) || pieces.empty()) return out;
  // Over the receiver's top, about its middle, as long as half of it.
  const Piece* receiver = &pieces.front();
  for (const Piece& p : pieces) {
    if (p.part == Part::receiver) receiver = &p;
  }
  const float top = receiver->at.y + receiver->size.y * 0.5f;
  Piece mount;
  mount.part = Part::scope;
  mount.size = {0.02f, 0.035f, receiver->size.z * 0.3f};
  mount.at = {receiver->at.x, top + 0.0175f, receiver->at.z};
  mount.colour = {0.08f, 0.08f, 0.09f, 1.f};
  Piece tube = mount;
  tube.kind = Kind::cylinder;
  tube.size = {0.05f, 0.05f, std::max(0.2f, receiver->size.z * 0.6f)};
  tube.at.y = top + 0.035f + 0.025f;
  out.pieces.push_back(mount);
  out.pieces.push_back(tube);
  return out;
}

GameObject& GunModel::build(Engine& engine, Transform& gun, float scale) const {
  GameObject& model = engine.createObject(std::string(kModelName), &gun);
  model.transform().setLocalScale(glm::vec3(scale));
  for (const Piece& p : pieces) {
    GameObject& part = engine.createObject(std::string(partName(p.part)), &model.transform());
    part.transform().setLocalPosition(p.at);
    if (p.pitch != 0.f) {
      part.transform().setLocalRotation(
          glm::angleAxis(glm::radians(p.pitch), glm::vec3(1.f, 0.f, 0.f)));
    }
    const Shape::Kind kind = p.kind == Kind::cylinder ? Shape::Kind::Cylinder : Shape::Kind::Box;
    part.addComponent<Shape>(kind, p.size, p.colour);
  }
  model.addComponent<GunHold>(hands());
  return model;
}

}  // namespace cp::kit
