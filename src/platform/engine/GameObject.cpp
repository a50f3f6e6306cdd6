/*
 * Passes an object's active-flag and component changes on to the engine, and builds its path by
 * climbing the parents.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

namespace cp {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->onActiveChanged(*this);
}

void GameObject::attach(std::unique_ptr<Component> component, Component::CloneFn clone,
                        unsigned char hooks, const void* type) {
  // These are set before onAttached because the engine tells behaviours apart by hooks_.
  component->owner_ = this;
  component->cloneFn_ = clone;
  component->hooks_ = hooks;
  component->type_ = type;
  // Taken before the move empties the pointer; the component itself stays put when components_
  // grows.
  Component& c = *component;
  components_.push_back(std::move(component));
  transform_.treeChanged();
  engine_->onAttached(c);
}

std::string GameObject::path() const {
  std::string out = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) {
    // Prepends each ancestor: "C", then "B/C", then "A/B/C".
    out = t->gameObject().name() + "/" + out;
  }
  return out;
}

}  // namespace cp
