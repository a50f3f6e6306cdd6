/*
 * Fills the gun selection screen from the catalogue. The rules are fixed when the shared selection
 * scene is made; each catalogue gun then becomes one entry in its controller, and the layout
 * finally describes the controls to put around them. Entries follow catalogue order, which keeps
 * row and gun number in step.
 */
#include "flow/SceneManagerLocal.h"
#include "menus/Catalogue.h"
#include "menus/GunRotator.h"
#include "menus/RecommendedGun.h"
#include "menus/SdkPump.h"
#include "platform/engine/Shape.h"
#include "scenes/MenuShowcase.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SelectionScene.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void buildObjectSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const Catalogue& catalogue = loadCatalogue(game);
  SdkPump::ensure(game);

  SelectionScreen::Rules rules;
  rules.screen = "GunSelection";
  rules.noun = "gun";
  rules.firstNumber = 1;  // gun n is row n - 1
  rules.chosenKey = keys::kGunSelected;
  rules.recommendedFor = &recommendedGunFor;
  rules.next = &SceneManagerLocal::ObjectSelection2PlayerSelectionAsync;
  SelectionScene scene = SelectionScene::of<GunSelection>(engine, "Guns", "GunSelection", rules);

  for (const GunDetails& gun : catalogue.guns) {
    // The five stats go in by position and must keep the order of layout.bars below: damage, fire
    // rate, accuracy, stability, clip size. Swapping two here would show them under the wrong
    // labels. The gun's showcase object is created under scene.models in the same step.
    scene.controller.entries.push_back(
        {gun.gunName,
         gun.unlocked,
         gun.gunPrice,
         {gun.damageVar, gun.fireRateVar, gun.accuracyVar, gun.stabilityVar, gun.clipSizeVar},
         MenuShowcase::gun(engine, &scene.models.transform(), gun.gunName, gun.model),
         {}});
  }
  // The turntable under the guns: it spins until the player gives it a turn by hand.
  GameObject& turntable = engine.createObject("Turntable");
  turntable.transform().setPosition(MenuShowcase::kStand + glm::vec3(0.f, -0.6f, 0.f));
  turntable.addComponent<Shape>(Shape::Kind::Box, glm::vec3(1.8f, 0.08f, 1.8f),
                                glm::vec4(0.2f, 0.2f, 0.22f, 1.f));
  turntable.addComponent<GunRotator>();

  SelectionScene::Layout layout;
  layout.title = "Select Gun";
  layout.nameText = "GunName";
  layout.priceText = "GunPrice";
  layout.bars = {{"Damage", "Damage"},
                 {"FireRate", "Fire Rate"},
                 {"Accuracy", "Accuracy"},
                 {"Stability", "Stability"},
                 {"ClipSize", "Clip Size"}};
  layout.selectLabel = "Select";
  layout.row = "GunsButtons";
  layout.entryButton = "GunButton";
  layout.buttonHandler = "OnClickGunButton";
  layout.rowStart = -480.f;
  layout.recommendedMarkers = true;
  layout.scrollBar = true;
  // Comes after the loop, so the controller already holds an entry for every gun when the controls
  // are made.
  scene.controls(catalogue, layout);
}

}  // namespace cp
