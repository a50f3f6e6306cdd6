/*
 * Builds the main menu: the title's arena dimmed behind a column of buttons, with the settings,
 * quit and store panels waiting over it. MainMenuLocal receives the presses of the menu's own
 * buttons and holds references to the panels and sliders, while the settings toggles are given a
 * preference key instead of a handler. Children of the canvas are drawn in the order they are
 * made, so the backdrop comes first, then the buttons, then the panels that must cover them. A
 * test panel for ads is added if the build settings ask for it.
 */
#include "flow/BuildSettings.h"
#include "flow/Platform.h"
#include "menus/Catalogue.h"
#include "menus/InGameStore.h"
#include "menus/MainMenuLocal.h"
#include "menus/SdkPump.h"
#include "menus/SettingChoice.h"
#include "menus/SettingToggle.h"
#include "monetisation/AdTester.h"
#include "monetisation/Policy.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Theme.h"
#include "scenes/MenuWidgets.h"
#include "scenes/PolicyPanel.h"
#include "scenes/SceneBuilders.h"
#include "scenes/TitleArena.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

using W = MenuWidgets;

// The label sits left of the track, outside the slider's own rectangle, so a press on the
// label does not move the value.
Slider& slider(Engine& engine, Transform& parent, const std::string& name, const std::string& label,
               glm::vec2 at) {
  // The track is moved 80 to the right to make room for the label, so that the pair sits roughly
  // centred on `at`. With at.x = 0 the track spans -90 to 250 and the label, centred on 80 - 270 =
  // -190, spans -270 to -110.
  GameObject& row = W::node(engine, parent, name, at + glm::vec2{80.f, 0.f}, {340.f, 28.f});
  W::text(engine, row.transform(), "Label", label, {-270.f, 0.f}, theme::kLabel, {160.f, 40.f});
  return row.addComponent<Slider>();
}

// The developers' panel that drives every ad operation: one button per operation, named after
// it, and the test balance "Cash" it pays a thousand into per video watched.
void adTesterPanel(Engine& engine, Transform& parent) {
  // Spans -620 to -320 across, well to the left of the menu's column, whose widest button reaches
  // -160.
  GameObject& panel = W::node(engine, parent, "AdTester", {-470.f, -40.f}, {300.f, 420.f});
  panel.addComponent<Image>(glm::vec4{0.12f, 0.12f, 0.16f, 0.85f});
  AdTester& tester = panel.addComponent<AdTester>();
  tester.cash =
      W::text(engine, panel.transform(), "Cash", "0", {0.f, 170.f}, theme::kLead, {260.f, 36.f});
  float y = 110.f;
  // Each name serves as object name and as caption. The tester's bind is given nothing but the
  // button, so keep both these names and their order. The five buttons stand at 110, 50, -10, -70
  // and -130, 12 apart, inside the panel's lower edge at -210.
  for (const char* name :
       {"ShowBanner", "HideBanner", "DestroyBanner", "ShowInterstitial", "ShowRewarded"}) {
    tester.bind(W::button(engine, panel.transform(), name, name, {0.f, y}, {260.f, 48.f}));
    y -= 60.f;
  }
}

}  // namespace

void buildMainMenuScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const Catalogue& catalogue = loadCatalogue(game);
  SdkPump::ensure(game);

  // The menu stands over the title's arena, dimmed so its buttons stay what the eye reads.
  buildTitleArena(engine, catalogue);
  GameObject& canvas = W::canvas(engine);
  Transform& c = canvas.transform();
  // First child of the canvas, so it darkens the arena behind but none of the controls made after
  // it. The anchors stretch it over the full canvas at any size.
  GameObject& dim = engine.createObject("Backdrop", &c);
  auto& dimRect = dim.addComponent<RectTransform>();
  dimRect.anchorMin = {0.f, 0.f};
  dimRect.anchorMax = {1.f, 1.f};
  dimRect.sizeDelta = {0.f, 0.f};
  dim.addComponent<Image>(theme::kBackdropDim);
  // On its own object, not on a panel, so opening and closing panels does not switch it off.
  MainMenuLocal& menu = engine.createObject("MainMenuLocal", &c).addComponent<MainMenuLocal>();
  AudioSource& click = W::clickSound(engine, c);
  menu.buttonClick = click;

  W::text(engine, c, "Title", "COVERPOINT", {0.f, 250.f}, theme::kDisplay, {800.f, 100.f});
  W::button(engine, c, "Play", "Play", {0.f, 90.f}, {320.f, 80.f})
      .onClick("OnClickPlay", menu, &MainMenuLocal::OnClickPlay);
  W::button(engine, c, "Settings", "Settings", {0.f, 0.f})
      .onClick("onClickSettings", menu, &MainMenuLocal::onClickSettings);
  W::button(engine, c, "RateUs", "Rate Us", {0.f, -70.f})
      .onClick("onClickRateUsYes", menu, &MainMenuLocal::onClickRateUsYes);
  W::button(engine, c, "MoreGames", "More Games", {0.f, -140.f})
      .onClick("onClickMoreGames", menu, &MainMenuLocal::onClickMoreGames);
  Button& exit = W::button(engine, c, "Exit", "Exit", {0.f, -210.f});
  exit.onClick("onClickExit", menu, &MainMenuLocal::onClickExit);
  // With nothing open, Escape on the main menu asks whether to quit, as the Exit button does.
  exit.role = Button::Role::Back;
  W::keepsFocus(canvas, false);
  W::button(engine, c, "Store", "Store", {520.f, 250.f})
      .onClick("OnClickStore", menu, &MainMenuLocal::OnClickStore);
  W::button(engine, c, "MedicsAndGrenades", "Medics & Grenades", {500.f, 180.f}, {260.f, 56.f})
      .onClick("onClickInGameStore", menu, &MainMenuLocal::onClickInGameStore);
  W::balanceBar(engine, c);
  // Before the menu's own panels, so its Privacy button stays beneath them when they open.
  PolicyPanel::create(engine, c).buttonClick = click;

  GameObject& settings = W::dialog(engine, c, "SettingPanel", {0.f, 0.f}, {760.f, 490.f});
  Transform& s = settings.transform();
  W::text(engine, s, "Title", "Settings", {0.f, 195.f}, theme::kHeading);
  Slider& volume = slider(engine, s, "VolumeSlider", "Volume", {0.f, 105.f});
  Slider& sensitivity = slider(engine, s, "SenstivitySlider", "Sensitivity", {0.f, 30.f});
  // The listeners hold a Ref instead of a plain reference: once the menu is gone, get() gives null
  // and a late change is ignored rather than reaching a destroyed object.
  Ref<MainMenuLocal> ref(menu);
  // The new value is not passed on, since the handlers take no argument. The menu can read it from
  // the sliders stored in its fields below, so those assignments belong with these listeners.
  volume.addListener("onSoundSliderChange", [ref](float) {
    if (MainMenuLocal* m = ref.get()) m->onSoundSliderChange();
  });
  sensitivity.addListener("onSensetivitySliderChange", [ref](float) {
    if (MainMenuLocal* m = ref.get()) m->onSensetivitySliderChange();
  });
  // These three need nothing from MainMenuLocal; each is tied to its setting by the key alone.
  W::settingToggle(engine, s, "Fullscreen", "Fullscreen", {-240.f, -35.f}, keys::kFullscreen);
  W::settingToggle(engine, s, "Vsync", "Vsync", {0.f, -35.f}, keys::kVsync);
  W::settingToggle(engine, s, "Shadows", "Shadows", {240.f, -35.f}, keys::kShadows);
  W::settingChoices(engine, s, -105.f, click);
  // First of a row along the foot of the panel: Back at -245, then the controls and display calls
  // below, which are given 0 and 245 at the same height. Move all three together.
  Button& back = W::button(engine, s, "Back", "Back", {-245.f, -185.f});
  back.onClick("onClickBack", menu, &MainMenuLocal::onClickBack);
  back.role = Button::Role::Back;
  W::keepsFocus(settings);
  // Switched off after its contents are in place; the menu shows it through the reference stored
  // below.
  settings.setActive(false);
  // Over the settings panel, so it keeps the keyboard while it is open.
  W::controlsPanel(engine, c, s, {0.f, -185.f}, {220.f, 56.f}, click);
  W::displayPanel(engine, c, s, {245.f, -185.f}, {220.f, 56.f}, click, false);
  menu.settingPanel = settings;
  menu.volumeSlider = volume;
  menu.senstivitySlider = sensitivity;

  GameObject& quit = W::dialog(engine, c, "QuitPanel", {0.f, 0.f}, {640.f, 300.f});
  W::text(engine, quit.transform(), "Message", "Do you really want to quit?", {0.f, 60.f}, 30,
          {600.f, 50.f});
  W::button(engine, quit.transform(), "ExitYes", "Yes", {-130.f, -70.f})
      .onClick("onClickExitYes", menu, &MainMenuLocal::onClickExitYes);
  Button& stay = W::button(engine, quit.transform(), "ExitNo", "No", {130.f, -70.f});
  stay.onClick("onClickExitNo", menu, &MainMenuLocal::onClickExitNo);
  // No takes the Back role, so Escape opens this question from the menu and a second Escape
  // withdraws it instead of quitting.
  stay.role = Button::Role::Back;
  W::keepsFocus(quit);
  quit.setActive(false);
  menu.quitPanel = quit;

  // Shares the menu's click sound, and is stored as an object so that the menu can switch the
  // whole panel.
  menu.inGameStore = W::inGameStorePanel(engine, c, catalogue, click).gameObject();
  // Added after the other panels, so it lies over them and stays within reach while one is open.
  if (game.service<Platform>().settings().adTestPanel) adTesterPanel(engine, c);
  W::saveNotice(engine, c);
}

}  // namespace cp
