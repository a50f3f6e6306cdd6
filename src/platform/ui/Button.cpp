#include "platform/ui/Button.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputRecorder.h"

namespace cp {

Button::Button(const Button& other)
    : Component(other), interactable(other.interactable), role(other.role) {
  bindings_.reserve(other.bindings_.size());
  for (const Binding& b : other.bindings_) {
    auto call = b.call ? std::make_shared<const std::function<void()>>(*b.call) : nullptr;
    bindings_.push_back({b.event, b.handler, b.arg, std::move(call)});
  }
}

void Button::bind(Event event, std::string handler, std::optional<int> arg,
                  std::function<void()> call) {
  auto shared = call ? std::make_shared<const std::function<void()>>(std::move(call)) : nullptr;
  bindings_.push_back({event, std::move(handler), arg, std::move(shared)});
}

bool Button::fire(Event event) {
  if (!pressable()) return false;
  InputQueue::Feed feed(*this);
  if (InputRecorder* r = feed.recorder()) r->pressed(*this, event);
  // Runs the bindings there were when pressed, without copying the list: a press happens in
  // fight frames. A handler may rebind this button (the list grows and moves) or destroy it, so
  // each step checks the button is still there and keeps its own hold on the handler it runs.
  const Ref<Button> self(*this);
  const std::size_t count = bindings_.size();
  for (std::size_t i = 0; i < count && self.alive() && i < bindings_.size(); ++i) {
    if (bindings_[i].event != event || !bindings_[i].call) continue;
    const std::shared_ptr<const std::function<void()>> call = bindings_[i].call;
    (*call)();
  }
  return true;
}

bool Button::boundTo(Event event, std::string_view handler, std::optional<int> arg) const {
  for (const auto& b : bindings_) {
    if (b.event != event || b.handler != handler) continue;
    if (!arg || b.arg == arg) return true;
  }
  return false;
}

}  // namespace cp
