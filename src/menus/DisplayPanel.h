#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace cp {

// The display, sound and accessibility settings on a panel of their own, opened from the
// settings in the menu and from the pause panel in a mission. Every row writes the save as it
// is changed and what it changes follows the save at once (the window's mode, the canvas's
// scale, the bars' look), so a change made while a mission is paused shows behind the panel.
class DisplayPanel : public Behaviour {
 public:
  Ref<AudioSource> buttonClick;

  void OnClickDisplay();      // opens the panel
  void OnClickDisplayBack();  // closes it

 private:
  void click();
};

}  // namespace cp
