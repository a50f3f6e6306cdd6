#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <variant>

#include "platform/engine/Log.h"

namespace cp::sdk {

// Our stand-in for the social-network SDK. Initialisation is asynchronous in a way a headless
// run can replay: initialize() only queues it, and the owner's next poll() (once a frame)
// completes it and runs the callbacks on the polling thread. Changes of game visibility (the SDK
// putting its own screen over the game) are delivered the same way.
class SocialNetwork {
 public:
  using InitCallback = std::function<void()>;
  using VisibilityCallback = std::function<void(bool isGameShown)>;

  explicit SocialNetwork(Log& log);

  bool isInitialized() const;
  // At the next poll(): initialised (unless failure is set), then onInit runs; it runs on a
  // failure too, so the caller learns the outcome from isInitialized(). onVisibility replaces
  // any earlier visibility callback. Calling again while initialised completes again.
  void initialize(InitCallback onInit, VisibilityCallback onVisibility);
  // Delivers everything queued before the call, in order; returns how many callbacks ran.
  // Callbacks may call back into the network; what they queue waits for the next poll().
  int poll();

  // Writes "social: app activation logged" and counts it. Before initialisation the event is
  // not sent: logs "social: app activation dropped, not initialised" and returns false.
  bool logAppActivation();
  std::uint64_t appActivations() const;

  // Makes the next initialisations fail, or succeed again. An SDK already up stays up.
  void setFailInitialization(bool fail);
  // The SDK's own screen covers (false) or uncovers (true) the game; the visibility callback
  // hears of it at the next poll().
  void setGameShown(bool shown);

 private:
  struct InitRequest {
    InitCallback onInit;
  };
  struct VisibilityChange {
    bool shown;
  };
  using Pending = std::variant<InitRequest, VisibilityChange>;

  Log& log_;
  mutable std::mutex mutex_;
  bool initialized_ = false;
  bool failInitialization_ = false;
  std::uint64_t activations_ = 0;
  VisibilityCallback onVisibility_;
  std::deque<Pending> pending_;
};

}  // namespace cp::sdk
