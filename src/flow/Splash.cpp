/*
 * Settles which music object survives first, then a timed call asks the navigator for the main
 * menu, which also requests the banner.
 */
#include "flow/Splash.h"

#include "flow/MenuMusic.h"
#include "flow/SceneManagerLocal.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"

namespace cp {

void Splash::start() {
  if (GameObject* music = menuSound.get()) MenuMusic::keep(*music);
  invoke(&Splash::LoadNextScene, kSplashSeconds);
}

void Splash::LoadNextScene() { SceneManagerLocal::Instance(Game::of(*this)).Intro2MainMenu(); }

}  // namespace cp
