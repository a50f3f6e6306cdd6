/*
 * Sets the engine's time scale to 0 while a full-screen ad shows and puts the remembered scale
 * back afterwards, with hold() called from both the ad listener and lateUpdate().
 */
#include "mission/FullScreenAdPause.h"

#include "monetisation/AdManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "state/Game.h"

namespace cp {

void FullScreenAdPause::onEnable() {
  AdManager::setFullScreenShownListener(Game::of(*this), [self = Ref<FullScreenAdPause>(*this)] {
    if (FullScreenAdPause* p = self.get()) p->hold();
  });
}

void FullScreenAdPause::onDisable() {
  AdManager::setFullScreenShownListener(Game::of(*this), nullptr);
}

void FullScreenAdPause::hold() {
  Engine& e = engine();
  if (AdManager::FullScreenAdShowing(Game::of(*this))) {
    if (!holding_) {
      holding_ = true;
      resumeScale_ = e.timeScale();
    } else if (e.timeScale() > 0.f) {
      // hold() left the scale at 0, so a positive one was set since.
      resumeScale_ = e.timeScale();
    }
    e.setTimeScale(0.f);
  } else if (holding_) {
    holding_ = false;
    e.setTimeScale(resumeScale_);
  }
}

}  // namespace cp
