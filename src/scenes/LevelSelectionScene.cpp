/*
 * Builds the level selection scene: a grid with one button per level, a line for the mission
 * statement, the buttons that lead elsewhere, and the popup, store and loading screens that open
 * over them. Presses on the scene's own buttons go to one LevelSelection component, which is
 * created early and is given references to the parts it has to change. The grid is filled in a
 * separate build step, while the rest is laid out at once. Each level button starts out locked, so
 * unlocking is a change made to it later.
 */
#include "menus/Catalogue.h"
#include "menus/InGameStore.h"
#include "menus/LevelSelection.h"
#include "platform/ui/Animator.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

namespace {

using W = MenuWidgets;

// Tied to the -2.5 in levelButton, which is half of (6 - 1): changing the column count alone would
// push the grid off centre.
constexpr int kColumns = 6;
constexpr glm::vec2 kButtonSize{150.f, 84.f};
constexpr glm::vec2 kButtonGap{22.f, 14.f};

// One level button in the locked look: child 0 the unlocked face (highlight, star holder with
// three frames then three stars, number), child 1 the lock overlay.
void levelButton(Engine& engine, Transform& list, LevelSelection& controller, int levelNo) {
  // Level numbers start at 1, grid cells at 0.
  const int i = levelNo - 1;
  // Centre of the top left cell. A step is 172 by 98, so this is {-430, 196}, which centres six
  // columns and five rows on the list. Beyond 30 levels the grid would grow downwards only.
  const glm::vec2 origin{-2.5f * (kButtonSize.x + kButtonGap.x),
                         2.f * (kButtonSize.y + kButtonGap.y)};
  // Rows fill from left to right, then downwards. Level 8 has i = 7, so column 1 and row 1, which
  // puts it at {-430 + 172, 196 - 98} = {-258, 98}.
  const glm::vec2 at =
      origin + glm::vec2{static_cast<float>(i % kColumns) * (kButtonSize.x + kButtonGap.x),
                         -static_cast<float>(i / kColumns) * (kButtonSize.y + kButtonGap.y)};
  // A bare holder with no image or button of its own; what is seen and pressed depends on which of
  // its two children is active.
  GameObject& root = W::node(engine, list, "Level" + std::to_string(levelNo), at, kButtonSize);

  GameObject& face = W::node(engine, root.transform(), "Face", {0.f, 0.f}, kButtonSize);
  face.addComponent<Image>(glm::vec4{0.2f, 0.45f, 0.3f, 1.f});
  face.addComponent<Button>().onClick("OnClickLevelBtn", levelNo, controller,
                                      &LevelSelection::OnClickLevelBtn);
  // Ten larger than the button in both directions, so it shows as a rim of 5 on each side.
  GameObject& highlight = W::node(engine, face.transform(), "Highlight", {0.f, 0.f},
                                  kButtonSize + glm::vec2{10.f, 10.f});
  highlight.addComponent<Image>(theme::kHighlight);
  highlight.setActive(false);
  GameObject& holder = W::node(engine, face.transform(), "Stars", {0.f, -24.f}, {120.f, 30.f});
  for (int k = 0; k < 3; ++k) {
    W::node(engine, holder.transform(), "Frame" + std::to_string(k + 1),
            {-36.f + 36.f * static_cast<float>(k), 0.f}, {30.f, 30.f})
        .addComponent<Image>(theme::kStarBed)
        .sprite = "starPlace";
  }
  // The same positions as the frames, -36, 0 and 36, so star k covers frame k. Coming second, the
  // stars are children 3 to 5 of the holder.
  for (int k = 0; k < 3; ++k) {
    GameObject& star = W::node(engine, holder.transform(), "Star" + std::to_string(k + 1),
                               {-36.f + 36.f * static_cast<float>(k), 0.f}, {30.f, 30.f});
    star.addComponent<Image>(theme::kStar).sprite = "star";
    star.setActive(false);
  }
  W::text(engine, face.transform(), "Number", std::to_string(levelNo), {0.f, 14.f}, 36,
          {120.f, 50.f});
  // With the face off and the lock left on, a button that nothing has updated yet shows as locked,
  // and a press on it reaches OnClickLock.
  face.setActive(false);

  GameObject& lock = W::node(engine, root.transform(), "Lock", {0.f, 0.f}, kButtonSize);
  lock.addComponent<Image>(glm::vec4{0.25f, 0.25f, 0.27f, 1.f}).sprite = "lock";
  lock.addComponent<Button>().onClick("OnClickLock", controller, &LevelSelection::OnClickLock);
}

}  // namespace

void buildLevelSelectionScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const Catalogue& catalogue = loadCatalogue(game);

  GameObject& canvas = W::canvas(engine);
  Transform& c = canvas.transform();
  LevelSelection& controller =
      engine.createObject("LevelSelection", &c).addComponent<LevelSelection>();
  AudioSource& click = W::clickSound(engine, c);
  controller.buttonClick = click;
  W::text(engine, c, "Title", "Select Level", {0.f, 320.f}, theme::kTitle, {600.f, 60.f});

  GameObject& list = W::node(engine, c, "Levels", {0.f, 20.f}, {1100.f, 560.f});
  Animator& scroll = list.addComponent<Animator>();
  scroll.play("LevelListIn");
  controller.scrollAnimator = scroll;
  controller.levelSelection = list;
  // The grid follows the game's constants, so a new level gets its button without a change here.
  const int levels = game.constants().MaxLevels;
  // The step may run after this function has returned. The engine, the list and the controller are
  // references to objects that outlive the call, but levels is a local and has to be copied. The
  // list already has its place among the canvas's children, so buttons added late still lie under
  // the popup and the panels.
  build.step([&engine, &list, &controller, levels] {
    for (int n = 1; n <= levels; ++n) levelButton(engine, list.transform(), controller, n);
  });

  // Starts empty; the controller holds the reference through which it can be filled.
  controller.missionStatement =
      W::text(engine, c, "MissionStatement", "", {-60.f, -250.f}, theme::kBody, {840.f, 50.f});
  W::button(engine, c, "Next", "Next", {520.f, -250.f})
      .onClick("OnClickNext", controller, &LevelSelection::OnClickNext);
  Button& back = W::button(engine, c, "Back", "Back", {-520.f, 320.f});
  back.onClick("OnClickBack", controller, &LevelSelection::OnClickBack);
  // Escape leaves the scene by the same handler as a press on the button.
  back.role = Button::Role::Back;
  W::keepsFocus(canvas, false);
  W::button(engine, c, "Store", "Store", {520.f, 320.f})
      .onClick("OnClickStore", controller, &LevelSelection::OnClickStore);
  W::button(engine, c, "MedicsAndGrenades", "Medics & Grenades", {285.f, 320.f}, {230.f, 56.f})
      .onClick("onClickInGameStore", controller, &LevelSelection::onClickInGameStore);
  W::balanceBar(engine, c);

  // One popup serves all locked levels, which is why its message names none of them.
  GameObject& popup = W::dialog(engine, c, "LockPopup", {0.f, 0.f}, {620.f, 280.f});
  W::text(engine, popup.transform(), "Message", "Clear the levels before it to unlock this one.",
          {0.f, 50.f}, theme::kLead, {580.f, 80.f});
  Button& ok = W::button(engine, popup.transform(), "Ok", "OK", {0.f, -80.f});
  ok.onClick("OnClickOk", controller, &LevelSelection::OnClickOk);
  // OK is the sole button, so it also answers Escape.
  ok.role = Button::Role::Back;
  W::keepsFocus(popup);
  popup.setActive(false);
  controller.lockPopup = popup;

  // The controller keeps the panel's object rather than its component, since it is the object that
  // is switched on and off.
  controller.inGameStore = W::inGameStorePanel(engine, c, catalogue, click).gameObject();
  // After the popup and the store, so that loading covers them too.
  const W::Loading loading = W::loadingScreen(engine, c);
  controller.loadingScreen = loading.screen;
  controller.loadingBar = loading.bar;
  W::saveNotice(engine, c);
}

}  // namespace cp
