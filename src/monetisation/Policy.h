#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace cp {

// The privacy-policy consent panel. Child 0 of its object is the consent dialog (accept, later),
// child 1 the review panel for a player who accepted (ok, opt out). Until the player accepts,
// every start of the scene asks again, with the banner kept off while the dialog is up; "later"
// and "opt out" only hold for the running process.
class Policy : public Behaviour {
 public:
  static constexpr int kAccepted = 1;
  static constexpr int kNotAccepted = 0;

  // Scene data only: how the toggle gates the accept button is up to the scene.
  Ref<Toggle> toggleButton;
  Ref<Button> acceptButton;
  Ref<AudioSource> buttonClick;

  void start() override;

  void OnClickAccept();
  void OnClickLater();
  void OnClickOk();
  void OnClickOptout();
  void ReviewPolicy();
  void onPrivacyPolicy();
  void OnClickToggle();
  void PlayButtonClickSound();

  // What the rules keep static: the player chose later or opted out in this process.
  struct Later {
    bool policyLater = false;
  };

 private:
  void setPanel(int child, bool active);
  bool& policyLater();
};

}  // namespace cp
