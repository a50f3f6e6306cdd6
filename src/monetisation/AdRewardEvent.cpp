/*
 * Changes the payout subscribers by replacing the whole list, so a raise holds no lock while its
 * handlers run.
 */
#include "monetisation/AdRewardEvent.h"

#include <algorithm>

namespace cp {

// An empty list rather than null: the other methods dereference the loaded pointer unchecked.
AdRewardEvent::AdRewardEvent() : list_(std::make_shared<const List>()) {}

void AdRewardEvent::subscribe(AdReward handler) {
  std::shared_ptr<const List> seen = list_.load();
  for (;;) {
    auto next = std::make_shared<List>(*seen);
    next->push_back(handler);
    // A lost race refreshes `seen`, so the next turn copies the newer list.
    if (list_.compareExchange(seen, std::shared_ptr<const List>(std::move(next)))) return;
  }
}

void AdRewardEvent::unsubscribe(const AdReward& handler) {
  std::shared_ptr<const List> seen = list_.load();
  for (;;) {
    const auto found = std::find(seen->rbegin(), seen->rend(), handler);
    if (found == seen->rend()) return;
    auto next = std::make_shared<List>(*seen);
    // Turns the reverse position into an index: in a list of three, a match at index 1 is two
    // steps from rend, and 2 - 1 = 1.
    next->erase(next->begin() + (std::distance(found, seen->rend()) - 1));
    if (list_.compareExchange(seen, std::shared_ptr<const List>(std::move(next)))) return;
  }
}

std::size_t AdRewardEvent::subscriberCount() const { return list_.load()->size(); }

bool AdRewardEvent::raise() const {
  const std::shared_ptr<const List> now = list_.load();
  if (now->empty()) return false;
  for (const AdReward& handler : *now) handler();
  return true;
}

}  // namespace cp
