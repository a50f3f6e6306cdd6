#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cp {

// A control bound to handlers by name, e.g. ("OnClickLevelBtn", 5). The names let the script
// driver and the bot press a control by what it does. Only an active, interactable button can
// be pressed.
class Button : public Component {
 public:
  enum class Event { Click, PressDown, Release };
  // What the control is for, as a front end sees it: which key or pad button presses it, and
  // which one Escape does. The scene that makes the button says; the handlers stay its own.
  enum class Role {
    None,
    Back,     // leaves a panel or a screen: close, back, no, later, resume
    Confirm,  // accepts what a panel puts to the player and goes on
    Fire,     // held down and let go
    Zoom,
    Reload,
    Grenade,
    Medic,
    Pause,
    WatchVideo,  // pays for something with a rewarded video
  };
  struct Binding {
    Event event = Event::Click;
    std::string handler;
    std::optional<int> arg;
    // Shared so that a press can hold on to the handler it runs without copying it: the
    // handler may rebind or destroy this button while it runs.
    std::shared_ptr<const std::function<void()>> call;
  };

  bool interactable = true;
  Role role = Role::None;

  Button() = default;
  // A copy gets handlers of its own: copying them lets the engine point handles captured
  // inside the copied tree at the copy.
  Button(const Button& other);
  Button& operator=(const Button&) = delete;

  void bind(Event event, std::string handler, std::optional<int> arg, std::function<void()> call);
  void onClick(std::string handler, std::function<void()> call) {
    bind(Event::Click, std::move(handler), std::nullopt, std::move(call));
  }
  void onClick(std::string handler, int arg, std::function<void()> call) {
    bind(Event::Click, std::move(handler), arg, std::move(call));
  }
  // Binds a member handler of a behaviour; the call is skipped once the target is destroyed.
  template <class T>
  void onClick(std::string handler, T& target, void (T::*method)()) {
    bind(Event::Click, std::move(handler), std::nullopt, member(target, method));
  }
  template <class T>
  void onClick(std::string handler, int arg, T& target, void (T::*method)(int)) {
    Ref<T> ref(target);
    bind(Event::Click, std::move(handler), arg, [ref, method, arg] {
      if (T* t = ref.get()) (t->*method)(arg);
    });
  }
  template <class T>
  void onPressDown(std::string handler, T& target, void (T::*method)()) {
    bind(Event::PressDown, std::move(handler), std::nullopt, member(target, method));
  }
  template <class T>
  void onRelease(std::string handler, T& target, void (T::*method)()) {
    bind(Event::Release, std::move(handler), std::nullopt, member(target, method));
  }

  bool pressable() const { return interactable && isActiveAndEnabled(); }
  // Runs the bindings of that event; false (and nothing runs) when the button can't be pressed.
  bool fire(Event event);
  bool click() { return fire(Event::Click); }
  bool pressDown() { return fire(Event::PressDown); }
  bool release() { return fire(Event::Release); }

  const std::vector<Binding>& bindings() const { return bindings_; }
  bool boundTo(Event event, std::string_view handler, std::optional<int> arg) const;

 private:
  template <class T>
  static std::function<void()> member(T& target, void (T::*method)()) {
    Ref<T> ref(target);
    return [ref, method] {
      if (T* t = ref.get()) (t->*method)();
    };
  }
  std::vector<Binding> bindings_;
};

}  // namespace cp
