/*
 * Looks through the engine's root objects for another with the same name not already being
 * destroyed; the newcomer gives way to it.
 */
#include "flow/MenuMusic.h"

#include "platform/engine/Engine.h"

namespace cp {

void MenuMusic::keep(GameObject& sound) {
  Engine& engine = sound.engine();
  for (GameObject* root : engine.roots()) {
    if (root != &sound && root->name() == sound.name() && !root->destroyPending()) {
      engine.destroy(sound);
      return;
    }
  }
  engine.dontDestroyOnLoad(sound);
}

}  // namespace cp
