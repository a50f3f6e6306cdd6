/*
 * Keeps one social network per Game as a service and polls it each frame from an object that
 * survives scene changes.
 */
#include "menus/SdkPump.h"

#include "platform/engine/Engine.h"
#include "state/Game.h"

namespace cp {

namespace {
struct SdkServices {
  explicit SdkServices(Game& game) : social(game.log()) {}
  sdk::SocialNetwork social;
  Ref<SdkPump> pump;
};
}  // namespace

sdk::SocialNetwork& SdkPump::social(Game& game) { return game.service<SdkServices>().social; }

SdkPump& SdkPump::ensure(Game& game) {
  SdkServices& services = game.service<SdkServices>();
  // A pump that still exists is reused; once its object is gone the Ref gives null and a new one
  // is made.
  if (SdkPump* pump = services.pump.get()) return *pump;
  Engine& engine = game.engine();
  GameObject& object = engine.createObject(kObjectName);
  SdkPump& pump = object.addComponent<SdkPump>();
  engine.dontDestroyOnLoad(object);
  services.pump = pump;
  return pump;
}

void SdkPump::update() { Game::of(*this).service<SdkServices>().social.poll(); }

}  // namespace cp
