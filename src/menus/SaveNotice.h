#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace cp {

// A line across the top of a menu while the save cannot be written: the player should know
// before spending an hour on progress that will not be kept. It goes as soon as a retry
// succeeds.
class SaveNotice : public Behaviour {
 public:
  static constexpr const char* kPrefix = "Progress is not being saved: ";

  Ref<Text> notice;  // on a child, shown and hidden by this behaviour

  void update() override;

 private:
  std::string shownProblem_;
};

}  // namespace cp
