#include "platform/ui/Button.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputRecorder.h"

namespace cp {

void Button::bind(Event event, std::string handler, std::optional<int> arg,
                  std::function<void()> call) {
  bindings_.push_back({event, std::move(handler), arg, std::move(call)});
}

bool Button::fire(Event event) {
  if (!pressable()) return false;
  InputQueue::Feed feed(*this);
  if (InputRecorder* r = feed.recorder()) r->pressed(*this, event);
  // Copy: a handler may destroy or rebind this button.
  const auto bindings = bindings_;
  for (const auto& b : bindings) {
    if (b.event == event && b.call) b.call();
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
