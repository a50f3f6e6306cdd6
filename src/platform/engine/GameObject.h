#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace cp {

class Engine;

namespace detail {
// One address per component type, the identity getComponent compares instead of type names.
template <class T>
inline constexpr char kTypeTag = 0;
}  // namespace detail

// A named node of the scene tree: an own-active flag, a transform and components. Created and
// owned by the Engine (Engine::createObject, Engine::instantiate).
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) {
    name_ = std::move(name);
    transform_.treeChanged();
  }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Adds a component of type T built from args. Outside a scene build its awake and onEnable
  // run at once when the object is active.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Component::CloneFn clone = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
      clone = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    unsigned char hooks = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      hooks |= Component::kBehaviour;
      // &T::update names Behaviour's own member unless T or a base between overrides it.
      if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) {
        hooks |= Component::kUpdate;
      }
      if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>) {
        hooks |= Component::kLateUpdate;
      }
    }
    attach(std::move(component), clone, hooks, &detail::kTypeTag<T>);
    return ref;
  }

  // Components of a const object are handed out const, of a mutable one mutable.
  template <class T>
  T* getComponent() {
    return firstComponent<T>();
  }
  template <class T>
  const T* getComponent() const {
    return firstComponent<T>();
  }
  template <class T>
  void getComponents(std::vector<T*>& out) {
    collectComponents<T>(out);
  }
  template <class T>
  void getComponents(std::vector<const T*>& out) const {
    collectComponents<T>(out);
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    return firstInChildren<T>(includeInactive);
  }
  template <class T>
  const T* getComponentInChildren(bool includeInactive = false) const {
    return firstInChildren<T>(includeInactive);
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    collectInChildren(out, includeInactive);
  }
  template <class T>
  void getComponentsInChildren(std::vector<const T*>& out, bool includeInactive = false) const {
    collectInChildren(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() {
    return firstInParents<T>();
  }
  template <class T>
  const T* getComponentInParent() const {
    return firstInParents<T>();
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Slash-joined names from the scene root, e.g. "Canvas/Pause/Resume".
  std::string path() const;
  bool destroyPending() const { return destroyPending_; }

 private:
  // The searches behind the getters above; which constness they hand out is the getters'.
  template <class T>
  T* firstComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (T* t = as<T>(*c)) return t;
    }
    return nullptr;
  }
  template <class T, class Out>
  void collectComponents(std::vector<Out*>& out) const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (T* t = as<T>(*c)) out.push_back(t);
    }
  }
  template <class T>
  T* firstInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = firstComponent<T>()) return t;
    for (Transform* child : transform_.children_) {
      if (T* t = child->gameObject().firstInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class Out>
  void collectInChildren(std::vector<Out*>& out, bool includeInactive) const {
    using T = std::remove_const_t<Out>;
    if (!includeInactive && !activeInHierarchy_) return;
    collectComponents<T>(out);
    for (Transform* child : transform_.children_) {
      child->gameObject().collectInChildren(out, includeInactive);
    }
  }
  template <class T>
  T* firstInParents() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject().firstComponent<T>()) return c;
    }
    return nullptr;
  }

  friend class Engine;
  friend class Transform;
  friend class RootRange;
  void attach(std::unique_ptr<Component> component, Component::CloneFn clone, unsigned char hooks,
              const void* type);

  // `c` as a T, or nullptr: what dynamic_cast says, without asking it every time. Whether a
  // component type is a T, and where the T sits in it, depend on the type alone, so the answer
  // is kept per thread for the last types seen: the lookups a frame makes become compares.
  template <class T>
  static T* as(Component& c) {
    if constexpr (std::is_base_of_v<Component, T>) {
      if (c.type_ == &detail::kTypeTag<std::remove_cv_t<T>>) return static_cast<T*>(&c);
    }
    struct Seen {
      const void* type;
      std::ptrdiff_t offset;
      bool is;
    };
    constexpr std::size_t kSlots = 16;
    thread_local Seen seen[kSlots] = {};
    Seen& s = seen[reinterpret_cast<std::uintptr_t>(c.type_) % kSlots];
    char* const at = reinterpret_cast<char*>(&c);
    if (c.type_ && s.type == c.type_) return s.is ? reinterpret_cast<T*>(at + s.offset) : nullptr;
    T* t = dynamic_cast<T*>(&c);
    if (c.type_) s = {c.type_, t ? reinterpret_cast<char*>(t) - at : 0, t != nullptr};
    return t;
  }

  Engine* engine_;
  std::string name_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool live_ = false;  // lifecycle calls enabled (false while its scene is being built)
  int sceneTag_ = 0;
  std::size_t ownedIndex_ = 0;  // meaningful on roots: which scene the tree belongs to
  std::size_t rootIndex_ = 0;   // creation order, for a stable root order
};

}  // namespace cp
