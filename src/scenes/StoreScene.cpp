/*
 * Builds the store where packs of cash are sold for diamonds. The InAppStore component comes
 * first, since the buttons are bound to it, and it receives the balance texts and the loading
 * screen as they are made. The catalogue's list of packs supplies both the controller's details
 * and the row of buttons, and the position in that list is what a press reports.
 */
#include <algorithm>
#include <iterator>

#include "menus/Catalogue.h"
#include "menus/InAppStore.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

namespace {
using W = MenuWidgets;

// The packs' pictures, smallest to largest; any beyond the last share the largest.
constexpr const char* kPackIcons[] = {"cashPocket", "cashStack", "cashVault"};

// Returns nothing, as the icons are placed once and the controller is given no hold on them.
void icon(Engine& engine, Transform& parent, const char* name, const char* sprite, glm::vec2 at,
          glm::vec2 size) {
  W::node(engine, parent, name, at, size).addComponent<Image>(glm::vec4{1.f}).sprite = sprite;
}
}  // namespace

void buildStoreScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const Catalogue& catalogue = loadCatalogue(game);

  GameObject& canvas = W::canvas(engine);
  Transform& c = canvas.transform();
  InAppStore& store = engine.createObject("InAppStore", &c).addComponent<InAppStore>();
  store.buttonClick = W::clickSound(engine, c);
  // The same list, in the same order, as the loop below walks, so the index a button passes finds
  // its own pack here.
  store.cashPackDetails = catalogue.cashPacks;

  W::text(engine, c, "Title", "Store", {0.f, 300.f}, theme::kBanner, {600.f, 60.f});
  icon(engine, c, "CashIcon", "cash", {270.f, 300.f}, {36.f, 36.f});
  W::text(engine, c, "CashLabel", "Cash", {340.f, 300.f}, theme::kLabel, {100.f, 40.f});
  store.currentCash =
      W::text(engine, c, "CurrentCash", "x 0", {460.f, 300.f}, theme::kHeading, {140.f, 40.f});
  icon(engine, c, "DiamondsIcon", "diamond", {270.f, 250.f}, {32.f, 32.f});
  W::text(engine, c, "DiamondsLabel", "Diamonds", {340.f, 250.f}, theme::kLabel, {120.f, 40.f});
  store.currentDiamonds =
      W::text(engine, c, "CurrentDiamonds", "x 0", {460.f, 250.f}, theme::kHeading, {140.f, 40.f});
  GameObject& packs = W::node(engine, c, "CashPacks", {0.f, 20.f}, {1100.f, 360.f});
  const float n = static_cast<float>(catalogue.cashPacks.size());
  for (std::size_t i = 0; i < catalogue.cashPacks.size(); ++i) {
    const CashDetails& pack = catalogue.cashPacks[i];
    // Spreads the packs evenly about the middle, 340 apart. Three stand at -340, 0 and 340, two at
    // -170 and 170; at 300 wide they keep a gap of 40.
    const float x = (static_cast<float>(i) - (n - 1.f) / 2.f) * 340.f;
    Button& b = W::button(engine, packs.transform(), "CashPack" + std::to_string(i),
                          pack.cashPackName, {x, 0.f}, {300.f, 300.f});
    Transform& t = b.transform();
    // The index stops at the last picture: with three pictures, the packs at 2, 3 and 4 all show
    // picture 2.
    icon(engine, t, "Icon", kPackIcons[std::min(i, std::size(kPackIcons) - 1)], {0.f, 88.f},
         {170.f, 120.f});
    W::text(engine, t, "Reward", std::to_string(pack.cashPackReward) + " Cash", {0.f, -60.f},
            theme::kLead);
    W::text(engine, t, "Price", std::to_string(pack.cashPackPrice) + " Diamonds", {0.f, -110.f},
            22);
    // The index is bound to the button here, so one handler serves the whole row.
    b.onClick("OnClickCashPack", static_cast<int>(i), store, &InAppStore::OnClickCashPack);
  }
  Button& back = W::button(engine, c, "Back", "Back", {-520.f, 300.f});
  back.onClick("OnClickBack", store, &InAppStore::OnClickBack);
  back.role = Button::Role::Back;
  W::keepsFocus(canvas, false);
  // We are in the store already: its panel's store button only closes the panel.
  W::confirmationPanel(engine, c, store, "OnClickBuyNo", &InAppStore::OnClickBuyNo);
  // Made after the confirmation panel, so it draws over that panel as well as the packs.
  const W::Loading loading = W::loadingScreen(engine, c);
  store.loadingScreen = loading.screen;
  store.loadingBar = loading.bar;
  W::saveNotice(engine, c);
}

}  // namespace cp
