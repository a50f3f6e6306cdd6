/*
 * Queues initialisations and visibility changes under a mutex, then replays them in order on the
 * thread that calls poll(). Callbacks and log writes happen with the mutex released, so a callback
 * can call any method here without deadlocking.
 */
#include "platform/sdk/SocialNetwork.h"

#include <utility>

namespace cp::sdk {

SocialNetwork::SocialNetwork(Log& log) : log_(log) {}

bool SocialNetwork::isInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void SocialNetwork::initialize(InitCallback onInit, VisibilityCallback onVisibility) {
  std::lock_guard lock(mutex_);
  // Takes effect at once, not at the poll, so visibility changes already queued go to the new
  // callback.
  onVisibility_ = std::move(onVisibility);
  pending_.push_back(InitRequest{std::move(onInit)});
}

int SocialNetwork::poll() {
  std::deque<Pending> due;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole batch leaves pending_ free to grow while callbacks run, without disturbing
    // the loop below.
    due.swap(pending_);
  }
  int delivered = 0;
  for (auto& item : due) {
    if (auto* init = std::get_if<InitRequest>(&item)) {
      bool ok = false;
      {
        std::lock_guard lock(mutex_);
        // Once up, the SDK stays up: a repeated initialisation only reports again.
        ok = initialized_ || !failInitialization_;
        // Stored before onInit runs, so the callback already reads the outcome from
        // isInitialized().
        initialized_ = ok;
      }
      log_.write(ok ? "social: initialised" : "social: initialisation failed");
      if (init->onInit) {
        init->onInit();
        ++delivered;
      }
    } else {
      const bool shown = std::get<VisibilityChange>(item).shown;
      VisibilityCallback callback;
      {
        std::lock_guard lock(mutex_);
        // Copied because the callback may call initialize(), which replaces onVisibility_ while
        // the old one is still running.
        callback = onVisibility_;
      }
      if (callback) {
        callback(shown);
        ++delivered;
      }
    }
  }
  return delivered;
}

bool SocialNetwork::logAppActivation() {
  bool sent = false;
  {
    std::lock_guard lock(mutex_);
    sent = initialized_;
    if (sent) ++activations_;
  }
  log_.write(sent ? "social: app activation logged"
                  : "social: app activation dropped, not initialised");
  return sent;
}

std::uint64_t SocialNetwork::appActivations() const {
  std::lock_guard lock(mutex_);
  return activations_;
}

void SocialNetwork::setFailInitialization(bool fail) {
  std::lock_guard lock(mutex_);
  failInitialization_ = fail;
}

void SocialNetwork::setGameShown(bool shown) {
  std::lock_guard lock(mutex_);
  pending_.push_back(VisibilityChange{shown});
}

}  // namespace cp::sdk
