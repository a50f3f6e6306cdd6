#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "state/ControlBindings.h"

namespace cp {

class Engine;

// The controls panel of the settings: one button an action saying the key or mouse button it is
// on ("Reload: R"). A press on one waits for the next key or button, which the window offers it;
// Escape cancels. A key another action is on goes to this one and that action takes this one's
// old key, and the panel says so. Each action has a gamepad button too, rebound the same way on
// its own button of the row (the pad's Back, or Escape, cancels). The bindings live in the save;
// the labels follow it.
class ControlsPanel : public Behaviour {
 public:
  Ref<AudioSource> buttonClick;
  std::array<Ref<Text>, keys::kActionCount> labels;
  std::array<Ref<Text>, keys::kActionCount> padLabels;
  Ref<Text> notice;  // what the last press did: a swap, or a key that cannot be bound

  void OnClickControls();      // opens the panel
  void OnClickControlsBack();  // closes it
  void OnClickBinding(int action);
  void OnClickPadBinding(int action);
  void OnClickResetBindings();

  // A key or button pressed while the panel waits for one: true when the panel took it.
  bool offer(std::string_view input);
  // A gamepad button ("A", "RT", "Back") pressed while the panel waits for one: true when taken.
  bool offerPad(std::string_view input);
  bool waiting() const { return waiting_.has_value(); }
  bool waitingForPad() const { return waiting_.has_value() && pad_; }
  // The waiting panel on screen, or null.
  static ControlsPanel* waitingIn(Engine& engine);

  void onDisable() override;
  void onEnable() override { follow(); }
  void update() override { follow(); }

 private:
  void click();
  void follow();
  void say(std::string text);

  void cancel();

  std::optional<keys::Action> waiting_;
  bool pad_ = false;  // what it waits for is a pad button
};

}  // namespace cp
