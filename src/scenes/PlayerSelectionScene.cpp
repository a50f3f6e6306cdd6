#include <algorithm>

#include "menus/Catalogue.h"
#include "menus/InGameStore.h"
#include "menus/PlayerSelection.h"
#include "menus/SdkPump.h"
#include "scenes/MenuShowcase.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {
using W = MenuWidgets;
}  // namespace

void buildPlayerSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const Catalogue& catalogue = loadCatalogue(game);
  SdkPump::ensure(game);

  MenuShowcase::camera(engine);
  GameObject& models = engine.createObject("Characters");

  GameObject& canvas = W::canvas(engine);
  Transform& c = canvas.transform();
  PlayerSelection& controller =
      engine.createObject("PlayerSelection", &c).addComponent<PlayerSelection>();
  AudioSource& click = W::clickSound(engine, c);
  controller.buttonClick = click;

  // Each character holds the gun chosen a screen ago, as the mission will hand it to him; the
  // last one, the marksman, with a scope on it as his missions give him.
  const std::size_t guns = catalogue.guns.size();
  const int chosen = game.settings().get(keys::kGunSelected.withDefault(1));
  const kit::GunModel& gun =
      catalogue.guns[static_cast<std::size_t>(std::clamp(chosen, 1, static_cast<int>(guns))) - 1]
          .model;
  controller.characterDetails = catalogue.characters;
  for (std::size_t i = 0; i < controller.characterDetails.size(); ++i) {
    CharacterDetails& ch = controller.characterDetails[i];
    const bool marksman = i + 1 == controller.characterDetails.size();
    GameObject& figure = MenuShowcase::figure(engine, &models.transform(), ch.characterName, i,
                                              catalogue.figure(ch.figure));
    ch.characterObject = figure;
    ch.characterGunsObject = MenuShowcase::heldGun(engine, figure, ch.characterName + " Weapons",
                                                   marksman ? gun.scoped() : gun);
  }

  W::text(engine, c, "Title", "Select Character", {-20.f, 320.f}, 40, {340.f, 60.f});
  controller.characterName =
      W::text(engine, c, "CharacterName", "", {0.f, 250.f}, 34, {600.f, 50.f});
  controller.currentCash = W::text(engine, c, "CurrentCash", "x 0", {520.f, 250.f}, 28);
  GameObject& price = W::node(engine, c, "PriceDetail", {0.f, 200.f}, {300.f, 40.f});
  W::text(engine, price.transform(), "Label", "Price", {-60.f, 0.f}, 22, {100.f, 40.f});
  controller.characterPrice =
      W::text(engine, price.transform(), "CharacterPrice", "", {60.f, 0.f}, 26, {140.f, 40.f});
  controller.priceDetail = price;
  // Beside the price, clear of the model it would hide.
  GameObject& lock = W::node(engine, c, "LockImage", {-175.f, 200.f}, {48.f, 48.f});
  lock.addComponent<Image>(glm::vec4{0.1f, 0.1f, 0.12f, 0.75f}).sprite = "lock";
  controller.lockImage = lock;

  GameObject& bars = W::node(engine, c, "Properties", {-400.f, 60.f}, {420.f, 140.f});
  controller.hpBar = W::bar(engine, bars.transform(), "Health", "Health", {0.f, 40.f});
  controller.ultimateBar = W::bar(engine, bars.transform(), "Ultimate", "Ultimate", {0.f, 0.f});
  controller.speedBar = W::bar(engine, bars.transform(), "Speed", "Speed", {0.f, -40.f});

  Button& buy = W::button(engine, c, "BuyButton", "Buy", {0.f, -120.f});
  buy.onClick("OnClickBuy", controller, &PlayerSelection::OnClickBuy);
  controller.buyButton = buy.gameObject();
  Button& select = W::button(engine, c, "SelectButton", "Play", {0.f, -120.f});
  select.onClick("OnClickSelect", controller, &PlayerSelection::OnClickSelect);
  controller.selectButton = select.gameObject();
  Button& next = W::button(engine, c, "Next", ">", {300.f, -120.f}, {80.f, 80.f});
  next.onClick("OnClickNext", controller, &PlayerSelection::OnClickNext);
  controller.nextButton = next.gameObject();
  Button& previous = W::button(engine, c, "Previous", "<", {-300.f, -120.f}, {80.f, 80.f});
  previous.onClick("OnClickPrevious", controller, &PlayerSelection::OnClickPrevious);
  controller.previousButton = previous.gameObject();
  Button& back = W::button(engine, c, "Back", "Back", {-520.f, 320.f});
  back.onClick("OnClickBack", controller, &PlayerSelection::OnClickBack);
  back.role = Button::Role::Back;
  W::keepsFocus(canvas, false);
  W::button(engine, c, "Store", "Store", {520.f, 320.f})
      .onClick("OnClickStore", controller, &PlayerSelection::OnClickStore);
  W::button(engine, c, "MedicsAndGrenades", "Medics & Grenades", {285.f, 320.f}, {230.f, 56.f})
      .onClick("onClickInGameStore", controller, &PlayerSelection::onClickInGameStore);

  GameObject& row = W::node(engine, c, "CharacterButtons", {0.f, -230.f}, {1100.f, 90.f});
  for (std::size_t i = 0; i < controller.characterDetails.size(); ++i) {
    const int index = static_cast<int>(i);
    GameObject& button = W::node(engine, row.transform(), "CharacterButton" + std::to_string(index),
                                 {-240.f + 160.f * static_cast<float>(i), 0.f}, {150.f, 80.f});
    button.addComponent<Image>(glm::vec4{0.2f, 0.25f, 0.3f, 1.f});
    GameObject& highlight =
        W::node(engine, button.transform(), "Highlight", {0.f, 0.f}, {160.f, 90.f});
    highlight.addComponent<Image>(glm::vec4{1.f, 0.85f, 0.2f, 0.6f});
    highlight.setActive(false);
    W::text(engine, button.transform(), "Name", controller.characterDetails[i].characterName,
            {0.f, 0.f}, 16, {140.f, 60.f});
    button.addComponent<Button>().onClick("OnClickCharacterButton", index, controller,
                                          &PlayerSelection::OnClickCharacterButton);
  }
  controller.charcaterButtons = row;

  W::confirmationPanel(engine, c, controller, "OnClickStore", &PlayerSelection::OnClickStore);
  controller.inGameStore = W::inGameStorePanel(engine, c, catalogue, click).gameObject();
  const W::Loading loading = W::loadingScreen(engine, c);
  controller.loadingScreen = loading.screen;
  controller.loadingBar = loading.bar;
  W::saveNotice(engine, c);
}

}  // namespace cp
