#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"

namespace cp {

// Plays named animation states; the game only switches it, sets its speed and bool
// parameters, and asks what it plays. Disabling the component freezes it.
class Animator : public Component {
 public:
  float speed = 1.f;
  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void setTrigger(const std::string& name) { lastTrigger_ = name; }
  const std::string& lastTrigger() const { return lastTrigger_; }
  void play(std::string state) { state_ = std::move(state); }
  const std::string& state() const { return state_; }
  const std::map<std::string, bool>& bools() const { return bools_; }

 private:
  std::map<std::string, bool> bools_;
  std::string lastTrigger_;
  std::string state_;
};

}  // namespace cp
