#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "monetisation/AdReward.h"
#include "monetisation/AtomicSharedPtr.h"

namespace cp {

// The payout event: any number of AdReward subscribers, called in the order they subscribed.
// The list is immutable once published; subscribing and unsubscribing build a new one and swap
// it in with a compare-and-swap, retried, so two threads changing it at once never lose either
// change, and a raise works on a snapshot that a handler removing itself cannot disturb.
class AdRewardEvent {
 public:
  AdRewardEvent();

  void subscribe(AdReward handler);
  // Removes one subscription equal to `handler` (the latest); nothing when there is none.
  void unsubscribe(const AdReward& handler);
  AdRewardEvent& operator+=(AdReward handler) {
    subscribe(std::move(handler));
    return *this;
  }
  AdRewardEvent& operator-=(const AdReward& handler) {
    unsubscribe(handler);
    return *this;
  }

  std::size_t subscriberCount() const;
  // Calls every subscriber of the moment, on the calling thread. False when there was none.
  bool raise() const;

 private:
  using List = std::vector<AdReward>;
  AtomicSharedPtr<const List> list_;
};

}  // namespace cp
