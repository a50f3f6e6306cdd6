/*
 * Puts the characters on show for the player to choose from, then lays the selection controls
 * around them. The loop makes a figure and a held gun from a catalogue character and appends the
 * pair, with price and properties, to the controller's entries. SelectionScene::controls() builds
 * the row of buttons from those entries, so the loop has to run before it. Rules carries what the
 * controller needs for this scene, Layout what differs on screen.
 */
#include <algorithm>

#include "flow/SceneManagerLocal.h"
#include "menus/Catalogue.h"
#include "menus/SdkPump.h"
#include "scenes/MenuShowcase.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SelectionScene.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void buildPlayerSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const Catalogue& catalogue = loadCatalogue(game);
  SdkPump::ensure(game);

  SelectionScreen::Rules rules;
  rules.screen = "PlayerSelection";
  rules.noun = "character";
  rules.firstNumber = 0;
  rules.chosenKey = keys::kSelectedPlayed;
  rules.next = &SceneManagerLocal::PlayerSelection2GamePlayAsync;
  rules.previous = &SceneManagerLocal::PlayerSelection2ObjectSelectionAsync;
  SelectionScene scene =
      SelectionScene::of<PlayerSelection>(engine, "Characters", "PlayerSelection", rules);

  // Each character holds the gun chosen a screen ago, as the mission will hand it to him; the
  // last one, the marksman, with a scope on it as his missions give him.
  const std::size_t guns = catalogue.guns.size();
  // The stored gun number counts from 1, while the list is indexed from 0. With five guns, a
  // stored 0 is raised to 1 and gives index 0, and a stored 9 is cut to 5 and gives index 4.
  const int chosen = game.settings().get(keys::kGunSelected.withDefault(1));
  const kit::GunModel& gun =
      catalogue.guns[static_cast<std::size_t>(std::clamp(chosen, 1, static_cast<int>(guns))) - 1]
          .model;
  for (std::size_t i = 0; i < catalogue.characters.size(); ++i) {
    const CharacterDetails& ch = catalogue.characters[i];
    const bool marksman = i + 1 == catalogue.characters.size();
    GameObject& figure = MenuShowcase::figure(engine, &scene.models.transform(), ch.characterName,
                                              i, catalogue.figure(ch.figure));
    // The three properties are matched to layout.bars by position, so health, ultimate and speed
    // must keep the same order in both places.
    scene.controller.entries.push_back(
        {ch.characterName,
         ch.unlocked,
         ch.characterPrice,
         {ch.hpVar, ch.ultimateVar, ch.speedVar},
         figure,
         MenuShowcase::heldGun(engine, figure, ch.characterName + " Weapons",
                               marksman ? gun.scoped() : gun)});
  }

  SelectionScene::Layout layout;
  layout.title = "Select Character";
  layout.titleAt = {-20.f, 320.f};
  layout.titleSize = 40;
  layout.titleBox = {340.f, 60.f};
  layout.nameText = "CharacterName";
  layout.priceText = "CharacterPrice";
  layout.bars = {{"Health", "Health"}, {"Ultimate", "Ultimate"}, {"Speed", "Speed"}};
  layout.barsBox = {420.f, 140.f};
  layout.selectLabel = "Play";
  layout.row = "CharacterButtons";
  layout.entryButton = "CharacterButton";
  layout.buttonHandler = "OnClickCharacterButton";
  // Buttons stand 160 apart from here, so four of them sit at -240, -80, 80 and 240, centred on
  // the canvas.
  layout.rowStart = -240.f;
  scene.controls(catalogue, layout);
}

}  // namespace cp
