#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp {

class Button;
class CharacterHealthBar;
class Engine;
class GamePlay;
class KeyHints;
class Transform;
struct Catalogue;

namespace kit {
class Crosshair;
}

// The mission's HUD and its panels, hung on the GamePlay controller: the clock, the counts, the
// bars, the crosshair, the touch controls and the desktop's key hints over the fight; the
// objective, pause, revival, store and loading panels over it all.
class MissionHud {
 public:
  MissionHud(Engine& engine, GamePlay& gamePlay, const Catalogue& shop);

  void buildHud();
  void buildPanels();  // after the HUD: they stand over it

  // What the cast needs of the HUD: the players aim with the crosshair, the ally fills his bar.
  Ref<kit::Crosshair> crosshair() const { return crosshair_; }
  Ref<CharacterHealthBar> allyBar() const { return allyBar_; }

 private:
  void buildCounters(Transform& canvas);
  CharacterHealthBar& buildBars(Transform& canvas);
  void buildReadouts(Transform& canvas);
  // The touch button the desktop's parts answer to.
  struct TouchButtons {
    Button* grenade = nullptr;
  };
  void buildControls(Transform& canvas, CharacterHealthBar& playerBar);
  TouchButtons buildTouchControls(Transform& canvas, Transform& controls,
                                  CharacterHealthBar& playerBar);
  void buildSlider(Transform& controls);
  KeyHints& buildKeyHints(Transform& canvas, Button& grenade);
  void buildGrenadeReady(Transform& canvas, KeyHints& keys);
  void hideForKillShot(GameObject& controls, GameObject& hints, CharacterHealthBar& playerBar);
  void buildPortraits(Transform& canvas);
  void buildObjectivePanel(Transform& canvas);
  GameObject& buildPausePanel(Transform& canvas);
  void buildRevivePanel(Transform& canvas);
  void buildStores(Transform& canvas, GameObject& pausePanel);

  Engine& engine_;
  GamePlay& gamePlay_;
  const Catalogue& shop_;
  Ref<GameObject> canvas_;
  Ref<kit::Crosshair> crosshair_;
  Ref<CharacterHealthBar> allyBar_;
  Ref<GameObject> healthLabel_;  // the player's bar's name, hidden with the HUD
};

}  // namespace cp
