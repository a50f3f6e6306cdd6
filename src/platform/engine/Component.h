#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/Ref.h"

namespace cp {

class Engine;
class GameObject;
class Transform;

// Anything attached to a GameObject. UI widgets, colliders and shapes are plain components;
// behaviours (which the frame updates) derive from Behaviour.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  // On an object (a component made on its own, outside any engine, is not).
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle hooks, called by the engine.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Shorthand for engine().log().write(line).
  void log(std::string_view line) const;

 private:
  friend class Engine;
  friend class GameObject;
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);
  // Which frame hooks the concrete type overrides, so the frame only visits those that do.
  // kBehaviour marks a Behaviour, so the engine's hot paths need no dynamic_cast to tell.
  enum Hooks : unsigned char { kUpdate = 1, kLateUpdate = 2, kBehaviour = 4 };
  GameObject* owner_ = nullptr;
  CloneFn cloneFn_ = nullptr;
  const void* type_ = nullptr;  // its concrete type's tag (see GameObject::getComponent)
  unsigned char hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
  bool destroyed_ = false;
};

}  // namespace cp
