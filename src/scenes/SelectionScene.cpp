/*
 * Assembles a selection screen in two stages. The constructor makes the camera, the root for the
 * models, the canvas, the controller and its click sound; the scene then fills controller.entries,
 * and controls() builds the interface for them. The texts, bars and objects the controller works
 * with are handed to it through its fields, and presses come back to it as calls to
 * SelectionScreen methods. Entries added after controls() would get no button.
 */
#include "scenes/SelectionScene.h"

#include "menus/InGameStore.h"
#include "scenes/MenuShowcase.h"
#include "scenes/MenuWidgets.h"

namespace cp {

namespace {
using W = MenuWidgets;

constexpr float kBarSpacing = 40.f;

// The camera comes first: the stage's objects follow it in the scene.
Engine& withCamera(Engine& engine) {
  MenuShowcase::camera(engine);
  return engine;
}
}  // namespace

// Members are initialised in the order the class declares them, and that order matters:
// withCamera() runs while `engine` is set, ahead of the models, and the canvas must exist before
// the controller and the click sound that go under it. `carry` adds the concrete screen component
// and returns it as its base, which keeps this constructor free of templates.
SelectionScene::SelectionScene(Engine& e, const std::string& modelsName,
                               const std::string& controllerName,
                               const SelectionScreen::Rules& rules,
                               SelectionScreen& (*carry)(GameObject&))
    : engine(withCamera(e)),
      models(e.createObject(modelsName)),
      canvas(W::canvas(e)),
      controller(carry(e.createObject(controllerName, &canvas.transform()))),
      click(W::clickSound(e, canvas.transform())) {
  controller.rules = rules;
  controller.buttonClick = click;
}

// Later objects draw over earlier ones, so the panels come after the buttons. Call it once for a
// scene: the bars are appended to the controller's list, and a second call would add them again.
void SelectionScene::controls(const Catalogue& catalogue, const Layout& layout) {
  Transform& c = canvas.transform();
  W::text(engine, c, "Title", layout.title, layout.titleAt, layout.titleSize, layout.titleBox);
  controller.nameText =
      W::text(engine, c, layout.nameText, "", {0.f, 250.f}, theme::kHeading, {600.f, 50.f});
  controller.currentCash = W::text(engine, c, "CurrentCash", "x 0", {520.f, 250.f}, theme::kLead);
  GameObject& price = W::node(engine, c, "PriceDetail", {0.f, 200.f}, {300.f, 40.f});
  W::text(engine, price.transform(), "Label", "Price", {-60.f, 0.f}, theme::kLabel, {100.f, 40.f});
  controller.priceText = W::text(engine, price.transform(), layout.priceText, "", {60.f, 0.f},
                                 theme::kLead, {140.f, 40.f});
  // The parent of both the label and the figure, so the controller has one object to deal with for
  // the pair.
  controller.priceDetail = price;
  // Beside the price, clear of the model it would hide.
  GameObject& lock = W::node(engine, c, "LockImage", {-175.f, 200.f}, {48.f, 48.f});
  lock.addComponent<Image>(glm::vec4{0.1f, 0.1f, 0.12f, 0.75f}).sprite = "lock";
  controller.lockImage = lock;

  GameObject& bars = W::node(engine, c, "Properties", {-400.f, 60.f}, layout.barsBox);
  // Centres the bars on their box. Three bars give a top of 40 and rows at 40, 0 and -40; five
  // give 80 down to -80. The count becomes a float before the subtraction, so an empty list cannot
  // wrap round.
  const float top = kBarSpacing * (static_cast<float>(layout.bars.size()) - 1.f) / 2.f;
  for (std::size_t i = 0; i < layout.bars.size(); ++i) {
    const float y = top - kBarSpacing * static_cast<float>(i);
    controller.bars.push_back(
        W::bar(engine, bars.transform(), layout.bars[i].name, layout.bars[i].label, {0.f, y}));
  }

  using S = SelectionScreen;
  Button& buy = W::button(engine, c, "BuyButton", "Buy", {0.f, -120.f});
  buy.onClick("OnClickBuy", controller, &S::OnClickBuy);
  controller.buyButton = buy.gameObject();
  // Select takes the same spot as Buy, so the two would cover each other if both were active. The
  // controller is given both objects.
  Button& select = W::button(engine, c, "SelectButton", layout.selectLabel, {0.f, -120.f});
  select.onClick("OnClickSelect", controller, &S::OnClickSelect);
  controller.selectButton = select.gameObject();
  Button& next = W::button(engine, c, "Next", ">", {300.f, -120.f}, {80.f, 80.f});
  next.onClick("OnClickNext", controller, &S::OnClickNext);
  controller.nextButton = next.gameObject();
  Button& previous = W::button(engine, c, "Previous", "<", {-300.f, -120.f}, {80.f, 80.f});
  previous.onClick("OnClickPrevious", controller, &S::OnClickPrevious);
  controller.previousButton = previous.gameObject();
  Button& back = W::button(engine, c, "Back", "Back", {-520.f, 320.f});
  back.onClick("OnClickBack", controller, &S::OnClickBack);
  back.role = Button::Role::Back;
  W::keepsFocus(canvas, false);
  W::button(engine, c, "Store", "Store", {520.f, 320.f})
      .onClick("OnClickStore", controller, &S::OnClickStore);
  W::button(engine, c, "MedicsAndGrenades", "Medics & Grenades", {285.f, 320.f}, {230.f, 56.f})
      .onClick("onClickInGameStore", controller, &S::onClickInGameStore);

  entryRow(layout);

  W::confirmationPanel(engine, c, controller, "OnClickStore", &S::OnClickStore);
  controller.inGameStore = W::inGameStorePanel(engine, c, catalogue, click).gameObject();
  // Made after the row and both panels, so that it covers them when it is shown.
  const W::Loading loading = W::loadingScreen(engine, c);
  controller.loadingScreen = loading.screen;
  controller.loadingBar = loading.bar;
  W::saveNotice(engine, c);
}

// One button an entry, scrolled by a bar where the scene has one.
void SelectionScene::entryRow(const Layout& layout) {
  Transform& c = canvas.transform();
  GameObject& row = W::node(engine, c, layout.row, {0.f, -230.f}, {1100.f, 90.f});
  for (std::size_t i = 0; i < controller.entries.size(); ++i) {
    // The number, not the list index, goes into the button's name and to the controller. For the
    // third entry it is 2 when firstNumber is 0, and 3 when it is 1.
    const int number = controller.rules.firstNumber + static_cast<int>(i);
    // Buttons 150 wide at steps of 160 leave a gap of 10 between neighbours.
    GameObject& button =
        W::node(engine, row.transform(), layout.entryButton + std::to_string(number),
                {layout.rowStart + 160.f * static_cast<float>(i), 0.f}, {150.f, 80.f});
    button.addComponent<Image>(glm::vec4{0.2f, 0.25f, 0.3f, 1.f});
    // Ten larger than the button both ways, so it reaches 5 past each edge. It starts hidden.
    GameObject& highlight =
        W::node(engine, button.transform(), "Highlight", {0.f, 0.f}, {160.f, 90.f});
    highlight.addComponent<Image>(theme::kHighlight);
    highlight.setActive(false);
    if (layout.recommendedMarkers) {
      GameObject& marker =
          W::node(engine, button.transform(), "Recommended", {0.f, 50.f}, {140.f, 24.f});
      W::text(engine, marker.transform(), "Label", "Recommended", {0.f, 0.f}, theme::kCaption,
              {140.f, 24.f});
      marker.setActive(false);
    }
    // Made after the highlight so the name stays readable over it. It is the button's child 1, or
    // child 2 where there are recommended markers, so look it up with care by index.
    W::text(engine, button.transform(), "Name", controller.entries[i].name, {0.f, 0.f}, 16,
            {140.f, 60.f});
    button.addComponent<Button>().onClick(layout.buttonHandler, number, controller,
                                          &SelectionScreen::OnClickEntryButton);
  }
  controller.entryButtons = row;
  // Without a scroll bar, controller.scrollHorizontal is left as it was.
  if (!layout.scrollBar) return;
  GameObject& scroll = W::node(engine, c, "ScrollHorizontal", {0.f, -285.f}, {1100.f, 12.f});
  scroll.addComponent<Image>(glm::vec4{0.3f, 0.3f, 0.3f, 1.f});
  controller.scrollHorizontal = scroll.addComponent<Scrollbar>();
}

}  // namespace cp
