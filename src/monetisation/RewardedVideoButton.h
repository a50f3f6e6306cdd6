#pragma once

#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace cp {

// A control whose reward is paid for with a rewarded video. Pressed while a video is loaded it
// shows the video and runs `payout` once the network says the viewer earned it; a video closed
// early pays nothing and the control may be pressed again. With no video loaded a press does
// nothing but say so on `label`.
//
// Only the control whose video is on screen is paid: two of them in one scene (the revival and
// the extra time) never both collect one viewing.
class RewardedVideoButton : public Behaviour {
 public:
  static constexpr const char* kNoVideoText = "No video available";

  // One per Game: the control whose video is on screen now; a later press of another control
  // takes it over.
  struct Claim {
    Ref<RewardedVideoButton> asking;
  };

  Ref<Text> label;
  // What `label` says while a video can be watched.
  std::string readyText;
  std::function<void()> payout;

  void onEnable() override;
  void onDestroy() override;
  void OnClickWatchVideo();
  void Paid();

  bool waitingForReward() const;

 private:
  void showAvailability(bool available);

  bool subscribed_ = false;
};

}  // namespace cp
