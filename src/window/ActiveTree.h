#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace cp::window {

// Visits every object active in the hierarchy, roots in creation order, depth first: the
// order in which the canvas draws (a later sibling over an earlier one).
template <class Visit>
void visitActive(GameObject& object, Visit& visit) {
  if (!object.activeInHierarchy()) return;
  visit(object);
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) visitActive(t.child(i).gameObject(), visit);
}

template <class Visit>
void forEachActiveObject(const Engine& engine, Visit visit) {
  for (GameObject* root : engine.roots()) visitActive(*root, visit);
}

}  // namespace cp::window
