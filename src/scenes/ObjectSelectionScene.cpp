#include "menus/Catalogue.h"
#include "menus/GunRotator.h"
#include "menus/GunSelection.h"
#include "menus/InGameStore.h"
#include "menus/SdkPump.h"
#include "platform/engine/Shape.h"
#include "platform/ui/Slider.h"
#include "scenes/MenuShowcase.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

namespace {
using W = MenuWidgets;
}  // namespace

void buildObjectSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const Catalogue& catalogue = loadCatalogue(game);
  SdkPump::ensure(game);

  MenuShowcase::camera(engine);
  GameObject& models = engine.createObject("Guns");

  GameObject& canvas = W::canvas(engine);
  Transform& c = canvas.transform();
  GunSelection& controller = engine.createObject("GunSelection", &c).addComponent<GunSelection>();
  AudioSource& click = W::clickSound(engine, c);
  controller.buttonClick = click;

  controller.gunDetails = catalogue.guns;
  for (GunDetails& gun : controller.gunDetails) {
    gun.gunObject = MenuShowcase::gun(engine, &models.transform(), gun.gunName, gun.model);
  }
  // The turntable under the guns: it spins until the player gives it a turn by hand.
  GameObject& turntable = engine.createObject("Turntable");
  turntable.transform().setPosition(MenuShowcase::kStand + glm::vec3(0.f, -0.6f, 0.f));
  turntable.addComponent<Shape>(Shape::Kind::Box, glm::vec3(1.8f, 0.08f, 1.8f),
                                glm::vec4(0.2f, 0.2f, 0.22f, 1.f));
  turntable.addComponent<GunRotator>();

  W::text(engine, c, "Title", "Select Gun", {0.f, 320.f}, 44, {600.f, 60.f});
  controller.gunName = W::text(engine, c, "GunName", "", {0.f, 250.f}, 34, {600.f, 50.f});
  controller.currentCash = W::text(engine, c, "CurrentCash", "x 0", {520.f, 250.f}, 28);
  GameObject& price = W::node(engine, c, "PriceDetail", {0.f, 200.f}, {300.f, 40.f});
  W::text(engine, price.transform(), "Label", "Price", {-60.f, 0.f}, 22, {100.f, 40.f});
  controller.gunPrice =
      W::text(engine, price.transform(), "GunPrice", "", {60.f, 0.f}, 26, {140.f, 40.f});
  controller.priceDetail = price;
  // Beside the price, clear of the model it would hide.
  GameObject& lock = W::node(engine, c, "LockImage", {-175.f, 200.f}, {48.f, 48.f});
  lock.addComponent<Image>(glm::vec4{0.1f, 0.1f, 0.12f, 0.75f}).sprite = "lock";
  controller.lockImage = lock;

  GameObject& bars = W::node(engine, c, "Properties", {-400.f, 60.f}, {420.f, 200.f});
  Transform& b = bars.transform();
  controller.damageBar = W::bar(engine, b, "Damage", "Damage", {0.f, 80.f});
  controller.fireRateBar = W::bar(engine, b, "FireRate", "Fire Rate", {0.f, 40.f});
  controller.accuracyBar = W::bar(engine, b, "Accuracy", "Accuracy", {0.f, 0.f});
  controller.stabilityBar = W::bar(engine, b, "Stability", "Stability", {0.f, -40.f});
  controller.clipSizeBar = W::bar(engine, b, "ClipSize", "Clip Size", {0.f, -80.f});

  Button& buy = W::button(engine, c, "BuyButton", "Buy", {0.f, -120.f});
  buy.onClick("OnClickBuy", controller, &GunSelection::OnClickBuy);
  controller.buyButton = buy.gameObject();
  Button& select = W::button(engine, c, "SelectButton", "Select", {0.f, -120.f});
  select.onClick("OnClickSelect", controller, &GunSelection::OnClickSelect);
  controller.selectButton = select.gameObject();
  Button& next = W::button(engine, c, "Next", ">", {300.f, -120.f}, {80.f, 80.f});
  next.onClick("OnClickNext", controller, &GunSelection::OnClickNext);
  controller.nextButton = next.gameObject();
  Button& previous = W::button(engine, c, "Previous", "<", {-300.f, -120.f}, {80.f, 80.f});
  previous.onClick("OnClickPrevious", controller, &GunSelection::OnClickPrevious);
  controller.previousButton = previous.gameObject();
  Button& back = W::button(engine, c, "Back", "Back", {-520.f, 320.f});
  back.onClick("OnClickBack", controller, &GunSelection::OnClickBack);
  back.role = Button::Role::Back;
  W::keepsFocus(canvas, false);
  W::button(engine, c, "Store", "Store", {520.f, 320.f})
      .onClick("OnClickStore", controller, &GunSelection::OnClickStore);
  W::button(engine, c, "MedicsAndGrenades", "Medics & Grenades", {285.f, 320.f}, {230.f, 56.f})
      .onClick("onClickInGameStore", controller, &GunSelection::onClickInGameStore);

  // The row of gun buttons, scrolled by its bar: child n - 1 is gun n's button.
  GameObject& row = W::node(engine, c, "GunsButtons", {0.f, -230.f}, {1100.f, 90.f});
  for (std::size_t i = 0; i < controller.gunDetails.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    GameObject& button = W::node(engine, row.transform(), "GunButton" + std::to_string(number),
                                 {-480.f + 160.f * static_cast<float>(i), 0.f}, {150.f, 80.f});
    button.addComponent<Image>(glm::vec4{0.2f, 0.25f, 0.3f, 1.f});
    GameObject& highlight =
        W::node(engine, button.transform(), "Highlight", {0.f, 0.f}, {160.f, 90.f});
    highlight.addComponent<Image>(glm::vec4{1.f, 0.85f, 0.2f, 0.6f});
    highlight.setActive(false);
    GameObject& marker =
        W::node(engine, button.transform(), "Recommended", {0.f, 50.f}, {140.f, 24.f});
    W::text(engine, marker.transform(), "Label", "Recommended", {0.f, 0.f}, 16, {140.f, 24.f});
    marker.setActive(false);
    W::text(engine, button.transform(), "Name", controller.gunDetails[i].gunName, {0.f, 0.f}, 16,
            {140.f, 60.f});
    button.addComponent<Button>().onClick("OnClickGunButton", number, controller,
                                          &GunSelection::OnClickGunButton);
  }
  controller.gunsButtons = row;
  GameObject& scroll = W::node(engine, c, "ScrollHorizontal", {0.f, -285.f}, {1100.f, 12.f});
  scroll.addComponent<Image>(glm::vec4{0.3f, 0.3f, 0.3f, 1.f});
  controller.scrollHorizontal = scroll.addComponent<Scrollbar>();

  W::confirmationPanel(engine, c, controller, "OnClickStore", &GunSelection::OnClickStore);
  controller.inGameStore = W::inGameStorePanel(engine, c, catalogue, click).gameObject();
  const W::Loading loading = W::loadingScreen(engine, c);
  controller.loadingScreen = loading.screen;
  controller.loadingBar = loading.bar;
  W::saveNotice(engine, c);
}

}  // namespace cp
