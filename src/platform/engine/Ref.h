#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace cp {

class Object;

// Identity shared by objects and components: a slot in the engine's table and the generation
// the slot had when this object took it. Destroying the object bumps the slot's generation, so
// every handle to it tests false from then on without touching the freed memory.
class Object {
 public:
  Object() = default;
  // A copy is a new object: it gets its own slot when the engine registers it.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  bool registered() const { return slotGen_ != nullptr; }

 private:
  friend class Engine;
  friend class RefBase;
  const std::uint32_t* slotGen_ = nullptr;
  std::uint32_t gen_ = 0;
  std::uint32_t slot_ = 0;
};

// Handles copied while the engine deep-copies an object tree report themselves here, so that
// handles pointing inside the original tree can be pointed at the copy afterwards.
struct CloneContext {
  std::vector<class RefBase*> refs;
  static CloneContext*& current() {
    thread_local CloneContext* ctx = nullptr;
    return ctx;
  }
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* obj) { reset(obj); }
  RefBase(const RefBase& other) : obj_(other.obj_), slotGen_(other.slotGen_), gen_(other.gen_) {
    if (CloneContext* ctx = CloneContext::current()) ctx->refs.push_back(this);
  }
  RefBase& operator=(const RefBase& other) {
    obj_ = other.obj_;
    slotGen_ = other.slotGen_;
    gen_ = other.gen_;
    return *this;
  }

  bool alive() const { return slotGen_ != nullptr && *slotGen_ == gen_; }
  // The raw pointer without the liveness test; only for comparisons and the copy patching.
  Object* rawObject() const { return obj_; }
  void reset(Object* obj = nullptr) {
    obj_ = obj;
    slotGen_ = obj ? obj->slotGen_ : nullptr;
    gen_ = obj ? obj->gen_ : 0;
  }

 protected:
  Object* obj_ = nullptr;
  const std::uint32_t* slotGen_ = nullptr;
  std::uint32_t gen_ = 0;
};

// A handle to an object or component that turns null once its target is destroyed. Never hold
// a raw pointer across frames: hold a Ref.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(toObject(p)) {}
  Ref(T& p) : RefBase(toObject(&p)) {}
  template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
  Ref(const Ref<U>& other) : RefBase(other) {}

  T* get() const { return alive() ? static_cast<T*>(obj_) : nullptr; }
  T* operator->() const {
    assert(alive());
    return static_cast<T*>(obj_);
  }
  T& operator*() const {
    assert(alive());
    return *static_cast<T*>(obj_);
  }
  explicit operator bool() const { return alive(); }

  // Identity: two handles are equal when both are missing or both name the same live target.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  static Object* toObject(T* p) { return p; }
};

}  // namespace cp
