/*
 * Holds the state of three input widgets. Slider and Toggle keep a value and named listeners,
 * called in the order they were added; Scrollbar keeps just a position from 0 to 1. The
 * WithoutNotify setters store directly, passing by both the recorder and the listeners.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace cp {

class Slider : public Component {
 public:
  // Changing a limit leaves value_ as it is; the next set applies the new range.
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  bool interactable = true;

  float value() const { return value_; }
  // Clamps, and tells the listeners when the value changed.
  void setValue(float v);
  void setValueWithoutNotify(float v) { value_ = clamp(v); }
  void addListener(std::string handler, std::function<void(float)> listener);
  // Handler names of the listeners, for the script driver.
  std::vector<std::string> handlers() const;

 private:
  float clamp(float v) const;
  float value_ = 0.f;
  struct Listener {
    // Reported by handlers(); calling the listener does not use it.
    std::string handler;
    std::function<void(float)> call;
  };
  std::vector<Listener> listeners_;
};

class Toggle : public Component {
 public:
  bool interactable = true;
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  void addListener(std::string handler, std::function<void(bool)> listener);

 private:
  bool isOn_ = false;
  struct Listener {
    std::string handler;
    std::function<void(bool)> call;
  };
  std::vector<Listener> listeners_;
};

class Scrollbar : public Component {
 public:
  float size = 0.2f;
  float value() const { return value_; }
  void setValue(float v);

 private:
  float value_ = 0.f;
};

}  // namespace cp
