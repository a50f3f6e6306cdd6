#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PrefKey.h"
#include "platform/ui/Text.h"

namespace cp {

// A setting with a few named values on one button: each press stores the next value, and the
// button's label says the stored one ("On-screen controls: auto"), following the store while it
// is on screen as a settings toggle does. Its handler goes by the setting's own name where it
// is bound ("OnClickUiScale"): the method is one.
class SettingChoice : public Behaviour {
 public:
  Ref<Text> label;
  Ref<AudioSource> buttonClick;
  IntKey key;                       // its name views a key table entry, which lives as long as
                                    // the program; values run from key.min to key.max
  std::string caption;              // "On-screen controls"
  std::vector<std::string> values;  // the name of each value, from key.min up
  // The values a press steps through, when not every one from key.min to key.max (a scale in
  // percent); `values` then names each of these.
  std::vector<int> steps;

  void OnClickOnScreenControls();
  void onEnable() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
};

}  // namespace cp
