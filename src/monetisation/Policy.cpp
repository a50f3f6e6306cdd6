/*
 * Decides whether a policy panel or the banner is on screen. The choice rests on the stored
 * kPolicyStatus and the policyLater flag, which start reads and the click handlers write. Opening
 * a panel hides the banner, and each handler that closes one shows it again.
 */
#include "monetisation/Policy.h"

#include <string>

#include "flow/Platform.h"
#include "monetisation/AdManager.h"
#include "platform/engine/GameObject.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {
constexpr int kConsentDialog = 0;
constexpr int kReviewPanel = 1;
}  // namespace

// Returns a reference into a Game service, so assigning to the result, as OnClickLater does, sets
// a flag that outlives this panel.
bool& Policy::policyLater() { return Game::of(*this).service<Later>().policyLater; }

void Policy::setPanel(int child, bool active) {
  Transform& t = transform();
  // Children count from 0: with a single child, the review panel (1) is logged and skipped while
  // the dialog still works.
  if (child >= t.childCount()) {
    log("Policy: panel '" + gameObject().name() + "' has no child " + std::to_string(child) +
        "; the scene must give it the consent dialog and the review panel");
    return;
  }
  t.child(child).gameObject().setActive(active);
}

void Policy::start() {
  Game& game = Game::of(*this);
  setPanel(kReviewPanel, false);
  // Either answer is enough: status 0 with policyLater true keeps the dialog off, status 0 with
  // false asks.
  if (game.settings().get(keys::kPolicyStatus) != kNotAccepted || policyLater()) {
    setPanel(kConsentDialog, false);
    AdManager::ShowBannerAd(game);
  } else {
    setPanel(kConsentDialog, true);
    AdManager::HideBannerAd(game);
  }
}

void Policy::OnClickAccept() {
  Game& game = Game::of(*this);
  game.settings().set(keys::kPolicyStatus, kAccepted);
  setPanel(kConsentDialog, false);
  AdManager::ShowBannerAd(game);
  PlayButtonClickSound();
}

void Policy::OnClickLater() {
  policyLater() = true;
  setPanel(kConsentDialog, false);
  AdManager::ShowBannerAd(Game::of(*this));
  PlayButtonClickSound();
}

void Policy::OnClickOk() {
  setPanel(kReviewPanel, false);
  AdManager::ShowBannerAd(Game::of(*this));
  PlayButtonClickSound();
}

void Policy::OnClickOptout() {
  Game& game = Game::of(*this);
  game.settings().set(keys::kPolicyStatus, kNotAccepted);
  // Clearing the status alone would make the next start ask again; the flag prevents that.
  policyLater() = true;
  setPanel(kReviewPanel, false);
  AdManager::ShowBannerAd(game);
  PlayButtonClickSound();
}

void Policy::ReviewPolicy() {
  Game& game = Game::of(*this);
  AdManager::HideBannerAd(game);
  // policyLater is not consulted here, so a player who postponed or opted out gets the consent
  // dialog again.
  if (game.settings().get(keys::kPolicyStatus) != kNotAccepted) {
    setPanel(kReviewPanel, true);
  } else {
    setPanel(kConsentDialog, true);
  }
  PlayButtonClickSound();
}

void Policy::onPrivacyPolicy() {
  PlayButtonClickSound();
  Platform& platform = Game::of(*this).service<Platform>();
  platform.openAddress(platform.settings().privacyPolicyUrl);
}

void Policy::OnClickToggle() {}

void Policy::PlayButtonClickSound() {
  if (AudioSource* click = buttonClick.get()) click->play();
}

}  // namespace cp
