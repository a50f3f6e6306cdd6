#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace cp {

// The fullscreen resolution on one button: each press stores the next of the display's sizes
// (DisplayModes), after the last the desktop's own, and the label says the one stored. A size
// stored that the display no longer offers reads as the desktop's here, as the window takes it.
class ResolutionChoice : public Behaviour {
 public:
  static constexpr const char* kCaption = "Fullscreen resolution";
  static constexpr const char* kDesktop = "desktop";

  Ref<Text> label;
  Ref<AudioSource> buttonClick;

  void OnClickResolution();
  void onEnable() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
  int shown_ = -2;  // the place in the list the label says; -1 the desktop
};

}  // namespace cp
