#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp {

inline constexpr float kSplashSeconds = 3.f;

// The intro scene's controller: keeps the menu music playing into the menus and hands over to
// the main menu once the splash has been up for kSplashSeconds.
class Splash : public Behaviour {
 public:
  // The "MenuSound" object; the mission and the results screen find it by that name.
  Ref<GameObject> menuSound;

  void start() override;
  void LoadNextScene();
};

}  // namespace cp
