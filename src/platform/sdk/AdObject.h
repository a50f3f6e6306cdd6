#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdTypes.h"

namespace cp::sdk {

class AdsCore;

// What the banner, the interstitial and the rewarded video have in common: a unit id, a load
// that ends on the network's worker thread after the network's load time, and a state. The
// kinds differ only in which operations they offer, so the rules for all three live here.
//
// Every operation is safe from any thread, the worker thread included (handlers may call
// straight back into an ad). Handlers run on the worker thread, without a lock held, in the
// order they were added; they must not throw.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  enum class Kind { banner, interstitial, rewarded };
  // Called when a load ends: true when an ad came back.
  using LoadHandler = std::function<void(bool loaded)>;
  using ClosedHandler = std::function<void()>;
  using RewardedHandler = std::function<void(const Reward&)>;

  virtual ~AdObject();
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  Kind kind() const { return kind_; }
  AdState state() const;
  // Loaded and not yet shown (a banner: loaded, shown or hidden).
  bool isLoaded() const;
  std::string unitId() const;
  void addLoadHandler(LoadHandler handler);

 protected:
  AdObject(std::shared_ptr<AdsCore> core, Kind kind, std::string unitId);

  // Starts a load from none, failed or closed; otherwise does nothing. A new unit id, when
  // given, replaces the stored one for this and later loads.
  void loadAd(const AdRequest& request, std::optional<std::string> unitId);
  void showAd();
  void hideAd();
  void destroyAd();
  void addClosed(ClosedHandler handler);
  void addRewarded(RewardedHandler handler);

 private:
  friend class AdsNetwork;

  void finishLoad(std::uint64_t generation, bool filled, bool plausibleId);
  void deliverClosed();
  void deliverRewarded(const Reward& reward);
  static std::string_view kindName(Kind kind);

  const std::shared_ptr<AdsCore> core_;
  const Kind kind_;
  // Guarded by core_->mutex:
  std::string unitId_;
  AdState state_ = AdState::none;
  // Bumped by each load and by destroy, so an outcome meant for an earlier load is dropped.
  std::uint64_t generation_ = 0;
  std::vector<LoadHandler> loadHandlers_;
  std::vector<ClosedHandler> closedHandlers_;
  std::vector<RewardedHandler> rewardedHandlers_;
};

}  // namespace cp::sdk
