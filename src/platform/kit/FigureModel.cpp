/*
 * Turns a figure's list of pieces into scene objects with shapes. build() places each piece, then
 * gives its Shape and its FigurePart the same rest matrix, made from restPose(); the arms come
 * last. backDepth() reads the same list without building.
 */
#include "platform/kit/FigureModel.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/CharacterArms.h"
#include "platform/kit/FigurePart.h"

namespace cp::kit {

// Pitch is ignored. A torso 0.24 deep centred at z = -0.02 reaches 0.12 + 0.02 = 0.14 behind the
// middle; with no torso or hips the result is 0.
float FigureModel::backDepth() const {
  float back = 0.f;
  for (const Piece& p : pieces) {
    if (p.bone == Bone::torso || p.bone == Bone::hips)
      back = std::max(back, p.size.z * 0.5f - p.at.z);
  }
  return back;
}

// Scaling is applied before the pitch, so it follows the piece's own axes. Spheres and capsules
// divide by the width, which must not be 0.
glm::mat4 FigureModel::restPose(const Piece& piece) {
  glm::mat4 m(1.f);
  if (piece.pitch != 0.f) m = glm::rotate(m, glm::radians(piece.pitch), {1.f, 0.f, 0.f});
  const glm::vec3 s = piece.size;
  switch (piece.kind) {
    case Kind::box:
    case Kind::cylinder:
      return m;
    case Kind::sphere:
      // A sphere of the width, stretched to the height and depth: a head, a helmet's dome.
      return glm::scale(m, {1.f, s.y / s.x, s.z / s.x});
    case Kind::capsule:
      // A capsule stands on its base: down half its height, flattened to its depth.
      return glm::scale(glm::translate(m, {0.f, -s.y * 0.5f, 0.f}), {1.f, 1.f, s.z / s.x});
  }
  return m;
}

namespace {

Shape::Kind shapeKind(FigureModel::Kind k) {
  switch (k) {
    case FigureModel::Kind::box:
      return Shape::Kind::Box;
    case FigureModel::Kind::sphere:
      return Shape::Kind::Sphere;
    case FigureModel::Kind::capsule:
      return Shape::Kind::Capsule;
    case FigureModel::Kind::cylinder:
      return Shape::Kind::Cylinder;
  }
  return Shape::Kind::Box;
}

}  // namespace

void FigureModel::build(Engine& engine, Transform& root, GameObject& head) const {
  const glm::vec3 headAt = head.transform().localPosition();
  for (const Piece& p : pieces) {
    GameObject* on = nullptr;
    glm::mat4 rest = restPose(p);
    // The first torso piece takes root itself and the first head piece takes `head`; once that
    // object has a Shape, later ones become children.
    if (p.part == "torso" && !root.gameObject().getComponent<Shape>()) {
      on = &root.gameObject();
      rest = glm::translate(glm::mat4(1.f), p.at) * rest;
    } else if (p.part == "head" && !head.getComponent<Shape>()) {
      on = &head;
      // The object already stands at headAt, so only the remainder goes into the pose: 1.65 - 1.60
      // leaves 0.05.
      rest = glm::translate(glm::mat4(1.f), p.at - headAt) * rest;
    } else {
      on = &engine.createObject(p.part, &root);
      on->transform().setLocalPosition(p.at);
    }
    on->addComponent<Shape>(shapeKind(p.kind), p.size, p.colour).pose = rest;
    on->addComponent<FigurePart>(p.bone, rest);
  }
  CharacterArms::build(engine, root, kShoulderHeight, kShoulderOut, sleeve, gloves);
}

}  // namespace cp::kit
