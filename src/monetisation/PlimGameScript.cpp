/*
 * Shows the promotion for a set time, then leaves for the main menu through SceneManagerLocal; a
 * press or a close loads the exit scene by index without that wait.
 */
#include "monetisation/PlimGameScript.h"

#include "flow/AppPresence.h"
#include "flow/MenuMusic.h"
#include "flow/Platform.h"
#include "flow/SceneManagerLocal.h"
#include "flow/SceneNames.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"

namespace cp {

void PlimGameScript::start() { startRoutine(waiter(kPromotionSeconds)); }

Routine PlimGameScript::waiter(float wait) {
  co_await waitSeconds(wait);
  // Done before the scene change is requested; an unset or destroyed music object is skipped.
  if (GameObject* music = menuSound.get()) MenuMusic::keep(*music);
  SceneManagerLocal::Instance(Game::of(*this)).Intro2MainMenu();
}

void PlimGameScript::OnClickAd() {
  Platform& platform = Game::of(*this).service<Platform>();
  platform.openAddress(platform.settings().promotedStorePage());
  engine().loadScene(SceneNames::kPromotionExitIndex);
}

void PlimGameScript::OnClickInstall() { OnClickAd(); }

void PlimGameScript::OnCloseAd() { engine().loadScene(SceneNames::kPromotionExitIndex); }

bool PlimGameScript::IsAppInstalled(const std::string& bundleID) {
  return AppPresence::query(Game::of(*this), bundleID);
}

}  // namespace cp
