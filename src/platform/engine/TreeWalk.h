#pragma once

#include <type_traits>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace cp {

// The one walk of the object tree: roots in creation order, each depth first in child order
// (scene order, the order a player reads a screen in). The visitor takes a GameObject&, a const
// one from a const engine or root; when it returns bool, true stops the walk and the walk
// returns true. Nothing is allocated, so fight frames may walk.
namespace tree_walk_detail {

// Object is GameObject or const GameObject: a walk from a const engine hands out const objects.
template <bool ActiveOnly, class Object, class Visit>
bool walk(Object& object, Visit& visit) {
  if constexpr (ActiveOnly) {
    if (!object.activeInHierarchy()) return false;  // its whole subtree is inactive too
  }
  if constexpr (std::is_same_v<std::invoke_result_t<Visit&, Object&>, bool>) {
    if (visit(object)) return true;
  } else {
    visit(object);
  }
  const Transform& t = object.transform();
  // By index: a visitor may add children.
  for (int i = 0; i < t.childCount(); ++i) {
    if (walk<ActiveOnly, Object>(t.child(i).gameObject(), visit)) return true;
  }
  return false;
}

template <bool ActiveOnly, class Object, class Visit>
bool walkRoots(const Engine& engine, Visit& visit) {
  for (GameObject* root : engine.roots()) {
    if (walk<ActiveOnly, Object>(*root, visit)) return true;
  }
  return false;
}

}  // namespace tree_walk_detail

// Objects active in the hierarchy; an inactive object's subtree is skipped whole. A const
// engine's objects are visited as const.
template <class Visit>
bool forEachActive(GameObject& root, Visit&& visit) {
  return tree_walk_detail::walk<true, GameObject>(root, visit);
}
template <class Visit>
bool forEachActive(const GameObject& root, Visit&& visit) {
  return tree_walk_detail::walk<true, const GameObject>(root, visit);
}
template <class Visit>
bool forEachActive(Engine& engine, Visit&& visit) {
  return tree_walk_detail::walkRoots<true, GameObject>(engine, visit);
}
template <class Visit>
bool forEachActive(const Engine& engine, Visit&& visit) {
  return tree_walk_detail::walkRoots<true, const GameObject>(engine, visit);
}

// Every object, inactive ones included (looking an object up by name or path, wiring a
// subtree that is not shown yet).
template <class Visit>
bool forEachObject(GameObject& root, Visit&& visit) {
  return tree_walk_detail::walk<false, GameObject>(root, visit);
}
template <class Visit>
bool forEachObject(const GameObject& root, Visit&& visit) {
  return tree_walk_detail::walk<false, const GameObject>(root, visit);
}
template <class Visit>
bool forEachObject(Engine& engine, Visit&& visit) {
  return tree_walk_detail::walkRoots<false, GameObject>(engine, visit);
}
template <class Visit>
bool forEachObject(const Engine& engine, Visit&& visit) {
  return tree_walk_detail::walkRoots<false, const GameObject>(engine, visit);
}

}  // namespace cp
