#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace cp {

// A pointer to a member function without arguments, stored without allocation so a delayed call
// can be queued and compared (cancel by method) cheaply.
struct MethodKey {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
  friend bool operator==(const MethodKey& a, const MethodKey& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
  }
  template <class M>
  static MethodKey of(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
    MethodKey key;
    std::memcpy(key.bytes, &method, sizeof(M));
    return key;
  }
  template <class M>
  M as() const {
    M method;
    std::memcpy(&method, bytes, sizeof(M));
    return method;
  }
};

// A component the frame updates: start once before its first update, then update and
// lateUpdate every frame while it is enabled and its object is active in the hierarchy.
// Cache-line aligned: the frame touches each behaviour once, and one line per visit keeps a
// frame of thousands of behaviours within a few times the cost of a bare loop of calls.
class alignas(64) Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other) {}
  ~Behaviour() override = default;

  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}

  bool started() const { return started_; }

  // Calls `method` on this behaviour after `seconds` of game time. The call is dropped if the
  // object is destroyed first; it still runs while the object is inactive.
  template <class T>
  void invoke(void (T::*method)(), float seconds) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    scheduleInvoke(MethodKey::of(method), &thunk<T>, seconds);
  }
  template <class T>
  bool isInvoking(void (T::*method)()) const {
    return isInvokingKey(MethodKey::of(method), true);
  }
  bool isInvoking() const { return isInvokingKey(MethodKey{}, false); }
  template <class T>
  void cancelInvoke(void (T::*method)()) {
    cancelInvokeKey(MethodKey::of(method), true);
  }
  void cancelInvoke() { cancelInvokeKey(MethodKey{}, false); }

  // Starts a routine owned by this behaviour. It runs at once up to its first wait.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Game time since the last frame, and the frame's real time.
  float deltaTime() const;
  float unscaledDeltaTime() const;

 private:
  friend class Engine;
  using Thunk = void (*)(Behaviour&, const MethodKey&);
  template <class T>
  static void thunk(Behaviour& self, const MethodKey& key) {
    (static_cast<T&>(self).*(key.as<void (T::*)()>()))();
  }
  void scheduleInvoke(const MethodKey& key, Thunk thunk, float seconds);
  bool isInvokingKey(const MethodKey& key, bool match) const;
  void cancelInvokeKey(const MethodKey& key, bool match);

  // Where it stands in one of the engine's run lists (update, lateUpdate).
  struct ListPlace {
    enum : std::uint8_t { kOut, kListed, kJoining };
    std::uint32_t index = 0;  // in the list's items or its joining queue
    std::uint8_t in = kOut;
  };

  bool started_ = false;
  bool runnable_ = false;  // enabled and active in the hierarchy
  bool ticking_ = false;   // runnable and started: in the run lists of the hooks it has
  bool startQueued_ = false;
  std::uint64_t order_ = 0;  // creation order, the order the frame calls behaviours in
  ListPlace places_[2];
};

}  // namespace cp
