#include "menus/SdkPump.h"

#include "platform/engine/Engine.h"
#include "state/Game.h"

namespace cp {

namespace {
struct SdkServices {
  explicit SdkServices(Game& game) : social(game.log()) {}
  sdk::TouchInput touch;
  sdk::SocialNetwork social;
  Ref<SdkPump> pump;
};
}  // namespace

sdk::TouchInput& SdkPump::touch(Game& game) { return game.service<SdkServices>().touch; }

sdk::SocialNetwork& SdkPump::social(Game& game) { return game.service<SdkServices>().social; }

SdkPump& SdkPump::ensure(Game& game) {
  SdkServices& services = game.service<SdkServices>();
  if (SdkPump* pump = services.pump.get()) return *pump;
  Engine& engine = game.engine();
  GameObject& object = engine.createObject(kObjectName);
  SdkPump& pump = object.addComponent<SdkPump>();
  engine.dontDestroyOnLoad(object);
  services.pump = pump;
  return pump;
}

void SdkPump::update() {
  Game& game = Game::of(*this);
  SdkServices& services = game.service<SdkServices>();
  services.touch.beginFrame();
  services.social.poll();
}

void SdkPump::lateUpdate() { Game::of(*this).service<SdkServices>().touch.endFrame(); }

}  // namespace cp
