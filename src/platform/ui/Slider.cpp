/*
 * Applies new values to sliders, toggles and scrollbars. Each setValue or setIsOn opens an
 * InputQueue::Feed first and hands the requested value to its recorder, if there is one, before
 * storing anything. Slider and Toggle then call their listeners, but only on a change; Scrollbar
 * has none to call.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/InputRecorder.h"

namespace cp {

// Rounds before limiting, so rounding cannot carry the result past a limit: with wholeNumbers and
// a maximum of 10, 10.6 becomes 11 and then 10.
float Slider::clamp(float v) const {
  if (wholeNumbers) v = std::round(v);
  if (v < minValue) return minValue;
  if (v > maxValue) return maxValue;
  return v;
}

void Slider::setValue(float v) {
  InputQueue::Feed feed(*this);
  if (InputRecorder* r = feed.recorder()) r->slid(*this, v);
  const float next = clamp(v);
  if (next == value_) return;
  value_ = next;
  // Copy: a listener may add listeners.
  const auto listeners = listeners_;
  for (const auto& l : listeners) l.call(value_);
}

void Slider::addListener(std::string handler, std::function<void(float)> listener) {
  listeners_.push_back({std::move(handler), std::move(listener)});
}

std::vector<std::string> Slider::handlers() const {
  std::vector<std::string> out;
  for (const auto& l : listeners_) out.push_back(l.handler);
  return out;
}

void Toggle::setIsOn(bool on) {
  InputQueue::Feed feed(*this);
  if (InputRecorder* r = feed.recorder()) r->toggled(*this, on);
  if (on == isOn_) return;
  isOn_ = on;
  // Looping over a copy keeps the loop valid if a handler adds to listeners_.
  const auto listeners = listeners_;
  for (const auto& l : listeners) l.call(isOn_);
}

void Toggle::addListener(std::string handler, std::function<void(bool)> listener) {
  listeners_.push_back({std::move(handler), std::move(listener)});
}

void Scrollbar::setValue(float v) {
  InputQueue::Feed feed(*this);
  if (InputRecorder* r = feed.recorder()) r->scrolled(*this, v);
  value_ = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

}  // namespace cp
