#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/kit/HealthBar.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cp {

// The kit's health bar with the game's display rules. The player's bar (the one with
// `PlayerHealthBar`) shows a percentage, records the health the mission ends with and makes the
// medic button pulse when health runs low; the ally's bar (the one with `audioSource`) records
// the ally's health and warns once when the ally is in trouble.
class CharacterHealthBar : public kit::HealthBar {
 public:
  static constexpr float kWarningArmSeconds = 5.f;
  static constexpr float kWarningBelow = 0.4f;
  static constexpr float kMedicPulseAtOrBelow = 0.3f;

  Ref<Image> PlayerHealthBar;
  Ref<Text> playerHealthPercentage;
  Ref<Animator> medicButton;
  Ref<AudioSource> audioSource;
  std::vector<AudioClip> audioClips;
  float tempValue = 1.f;

  void start() override;
  bool warningArmed() const { return startDelay; }

 protected:
  void onBarUpdate() override;

 private:
  void armWarning() { startDelay = true; }
  Routine playWarning();

  bool startDelay = false;
  int shownPercent_ = -1;
};

}  // namespace cp
