#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp {

// A rewarded-video payout handler: no arguments, no result. Handlers are compared the way a
// subscriber expects when it removes itself: one made with `of(target, method)` equals any other
// made from the same target and method; one made from a plain function equals only its copies.
class AdReward {
 public:
  AdReward() = default;
  explicit AdReward(std::function<void()> call)
      : call_(std::make_shared<const std::function<void()>>(std::move(call))) {
    identity_ = call_.get();
  }

  // A member handler. On an engine object the call is skipped once the object is destroyed.
  template <class T>
  static AdReward of(T& target, void (T::*method)()) {
    AdReward r;
    if constexpr (std::is_base_of_v<Object, T>) {
      Ref<T> ref(target);
      r.call_ = std::make_shared<const std::function<void()>>([ref, method] {
        if (T* t = ref.get()) (t->*method)();
      });
    } else {
      T* raw = &target;
      r.call_ = std::make_shared<const std::function<void()>>([raw, method] { (raw->*method)(); });
    }
    r.identity_ = &target;
    r.method_ = MethodKey::of(method);
    return r;
  }

  void operator()() const {
    if (call_ && *call_) (*call_)();
  }
  explicit operator bool() const { return call_ != nullptr; }

  friend bool operator==(const AdReward& a, const AdReward& b) {
    return a.identity_ == b.identity_ && a.method_ == b.method_;
  }

 private:
  std::shared_ptr<const std::function<void()>> call_;
  const void* identity_ = nullptr;
  MethodKey method_{};
};

}  // namespace cp
