/*
 * Builds the interface trees that the menus and the mission share, as game objects put together
 * from small builders. Each piece starts as a rectangle under a parent; images, texts and buttons
 * are added to it, and the larger panels are composed from those. A larger panel usually gets a
 * controller component, which is handed references to the texts and buttons it works on and has
 * its handlers bound to the buttons by name. Setting widgets take their first value from the
 * settings store before their listener is attached, then write each change back. The builders keep
 * no state of their own; it lives in the components and the store.
 */
#include "scenes/MenuWidgets.h"

#include "menus/BuyConfirmation.h"
#include "menus/CanvasScale.h"
#include "menus/Catalogue.h"
#include "menus/ControlsPanel.h"
#include "menus/DisplayPanel.h"
#include "menus/FocusPanel.h"
#include "menus/InGameStore.h"
#include "menus/ResolutionChoice.h"
#include "menus/SaveNotice.h"
#include "menus/SetLowerBarValues.h"
#include "menus/SettingChoice.h"
#include "menus/SettingToggle.h"
#include "platform/ui/Dialog.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {
using theme::kBarBack;
using theme::kBarFill;
}  // namespace

GameObject& MenuWidgets::canvas(Engine& engine, const std::string& name) {
  GameObject& c = engine.createObject(name);
  // The right side of an assignment is evaluated first, so the Canvas exists before the
  // CanvasScale that is pointed at it.
  c.addComponent<CanvasScale>().canvas = c.addComponent<Canvas>();
  auto& rect = c.addComponent<RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta stretch the rectangle over the whole area,
  // whatever its size.
  rect.anchorMin = {0.f, 0.f};
  rect.anchorMax = {1.f, 1.f};
  rect.sizeDelta = {0.f, 0.f};
  return c;
}

// The base of the other builders: the anchors stay at their defaults, so `at` is an offset from
// the parent's middle, with positive y upwards. A child therefore moves with its parent, and its
// numbers are relative to that parent, not to the canvas.
GameObject& MenuWidgets::node(Engine& engine, Transform& parent, const std::string& name,
                              glm::vec2 at, glm::vec2 size) {
  GameObject& o = engine.createObject(name, &parent);
  auto& rect = o.addComponent<RectTransform>();
  rect.anchoredPosition = at;
  rect.sizeDelta = size;
  return o;
}

void MenuWidgets::keepsFocus(GameObject& panel, bool modal) {
  panel.addComponent<FocusPanel>(modal);
}

GameObject& MenuWidgets::panel(Engine& engine, Transform& parent, const std::string& name,
                               glm::vec2 at, glm::vec2 size, bool active, glm::vec4 colour) {
  GameObject& p = node(engine, parent, name, at, size);
  p.addComponent<Image>(colour);
  p.setActive(active);
  return p;
}

// Callers here leave `active` true while they fill the dialog and switch it off as their last
// step, so a dialog that should start closed needs that final setActive(false).
GameObject& MenuWidgets::dialog(Engine& engine, Transform& parent, const std::string& name,
                                glm::vec2 at, glm::vec2 size, bool active, glm::vec4 colour) {
  GameObject& d = panel(engine, parent, name, at, size, active, colour);
  d.addComponent<Dialog>();
  return d;
}

Text& MenuWidgets::text(Engine& engine, Transform& parent, const std::string& name,
                        const std::string& value, glm::vec2 at, int fontSize, glm::vec2 size) {
  Text& t = node(engine, parent, name, at, size).addComponent<Text>(value);
  t.fontSize = fontSize;
  return t;
}

Button& MenuWidgets::button(Engine& engine, Transform& parent, const std::string& name,
                            const std::string& label, glm::vec2 at, glm::vec2 size) {
  GameObject& b = node(engine, parent, name, at, size);
  b.addComponent<Image>(theme::kButton);
  // The child's name is a contract: the setting rows and the controls panel look up "Label" and
  // use the result without a null check, so renaming it here breaks them. It has the button's own
  // size, which centres the caption on the button.
  text(engine, b.transform(), "Label", label, {0.f, 0.f}, theme::kLabel, size);
  return b.addComponent<Button>();
}

// The row is 420 wide, from -210 to 210. The label covers -210 to -90 and the back -80 to 200,
// which leaves a gap of 10 between them.
Image& MenuWidgets::bar(Engine& engine, Transform& parent, const std::string& name,
                        const std::string& label, glm::vec2 at) {
  GameObject& row = node(engine, parent, name, at, {420.f, 28.f});
  text(engine, row.transform(), "Label", label, {-150.f, 0.f}, theme::kSmall, {120.f, 28.f});
  GameObject& back = node(engine, row.transform(), "Back", {60.f, 0.f}, {280.f, 18.f});
  back.addComponent<Image>(kBarBack);
  // The fill is a child of the back with the same size and no offset, so a full fillAmount covers
  // the back exactly; resize both together.
  GameObject& fill = node(engine, back.transform(), "Fill", {0.f, 0.f}, {280.f, 18.f});
  Image& image = fill.addComponent<Image>(kBarFill);
  image.fillAmount = 0.f;
  return image;
}

AudioSource& MenuWidgets::clickSound(Engine& engine, Transform& parent) {
  AudioSource& s = engine.createObject("ButtonClick", &parent).addComponent<AudioSource>();
  s.clip = AudioClip{"button-click", 0.12f};
  return s;
}

// Returns the two things a controller needs during a load: the screen to show and the bar whose
// fillAmount it moves. The bar starts at 0, so the first frame shown is empty until the controller
// sets it.
MenuWidgets::Loading MenuWidgets::loadingScreen(Engine& engine, Transform& parent) {
  GameObject& screen = panel(engine, parent, "LoadingScreen", {0.f, 0.f}, {1280.f, 720.f}, true,
                             {0.f, 0.f, 0.f, 0.9f});
  text(engine, screen.transform(), "Title", "Loading...", {0.f, 40.f}, theme::kHeading);
  GameObject& barBack =
      node(engine, screen.transform(), "LoadingBarBack", {0.f, -220.f}, {800.f, 24.f});
  barBack.addComponent<Image>(kBarBack);
  GameObject& fill = node(engine, barBack.transform(), "LoadingBar", {0.f, 0.f}, {800.f, 24.f});
  Image& bar = fill.addComponent<Image>(kBarFill);
  bar.fillAmount = 0.f;
  keepsFocus(screen);  // nothing to press behind it while the next scene loads
  screen.setActive(false);
  return {screen, bar};
}

// The part of the confirmation panel that does not depend on the controller's type. It stores the
// screen, texts and button objects in `fields`, and returns the buttons so that the template in
// the header can bind them to the concrete controller. Until that is done the buttons have no
// handlers.
MenuWidgets::ConfirmationParts MenuWidgets::confirmationParts(Engine& engine, Transform& parent,
                                                              BuyConfirmation& fields) {
  GameObject& p = dialog(engine, parent, "ConfirmationScreen", {0.f, 0.f}, {760.f, 380.f}, true,
                         {0.12f, 0.13f, 0.16f, 1.f});
  Transform& t = p.transform();
  fields.confirmationScreen = p;
  fields.heading = text(engine, t, "Heading", "", {0.f, 130.f}, theme::kHeading, {700.f, 50.f});
  fields.statement = text(engine, t, "Statement", "", {0.f, 40.f}, theme::kBody, {700.f, 110.f});
  // The four buttons overlap on purpose of grouping: Yes and Store share one place, and OK, from
  // -110 to 110, covers parts of Yes (-240 to -20) and No (20 to 240). The controller has to
  // choose which of them are active through the fields set below.
  Button& yes = button(engine, t, "BuyYes", "Yes", {-130.f, -120.f});
  Button& no = button(engine, t, "BuyNo", "No", {130.f, -120.f});
  Button& store = button(engine, t, "BuyStore", "Store", {-130.f, -120.f});
  Button& ok = button(engine, t, "BuyOk", "OK", {0.f, -120.f});
  fields.buyYesBtn = yes.gameObject();
  fields.buyNoBtn = no.gameObject();
  fields.buyStoreBtn = store.gameObject();
  fields.buyOkBtn = ok.gameObject();
  // Both carry the role Back, so Escape finds a way out whether the panel is showing No or only
  // OK.
  no.role = Button::Role::Back;
  ok.role = Button::Role::Back;
  keepsFocus(p);
  p.setActive(false);
  return {&yes, &no, &store, &ok};
}

// The controller sits on the panel itself, and the panel is returned closed. InGameStore also
// serves as the BuyConfirmation whose fields the nested confirmation panel fills.
InGameStore& MenuWidgets::inGameStorePanel(Engine& engine, Transform& parent,
                                           const Catalogue& catalogue, Ref<AudioSource> click,
                                           const std::string& name) {
  GameObject& p = dialog(engine, parent, name, {0.f, 0.f}, {1100.f, 620.f});
  InGameStore& store = p.addComponent<InGameStore>();
  store.medicxDetails = catalogue.medicPacks;
  store.grenadeDetails = catalogue.grenadePacks;
  store.buttonClick = click;
  Transform& t = p.transform();
  text(engine, t, "Title", "Medic Kits & Grenades", {0.f, 260.f}, theme::kHeading, {700.f, 50.f});
  GameObject& medics = node(engine, t, "MedicPacks", {-270.f, 20.f}, {500.f, 400.f});
  // Each button passes its index to the handler, and that index is the pack's place in the list
  // just given to the store, so the buttons must be made from the same list in the same order.
  // Rows are 90 apart and 70 high: the centres run 130, 40, -50, -140. Four fit in the 400-high
  // column; a fifth, at -230, would run into the buttons at the panel's foot.
  for (std::size_t i = 0; i < catalogue.medicPacks.size(); ++i) {
    const MedicxDetails& pack = catalogue.medicPacks[i];
    Button& b = button(engine, medics.transform(), "MedicPack" + std::to_string(i),
                       pack.medicxName + "  -  " + std::to_string(pack.medicxPrice),
                       {0.f, 130.f - 90.f * static_cast<float>(i)}, {460.f, 70.f});
    b.onClick("OnClickMedicPack", static_cast<int>(i), store, &InGameStore::OnClickMedicPack);
  }
  GameObject& grenades = node(engine, t, "GrenadePacks", {270.f, 20.f}, {500.f, 400.f});
  for (std::size_t i = 0; i < catalogue.grenadePacks.size(); ++i) {
    const GrenadeDetails& pack = catalogue.grenadePacks[i];
    Button& b = button(engine, grenades.transform(), "GrenadePack" + std::to_string(i),
                       pack.grenadeName + "  -  " + std::to_string(pack.grenadePrice),
                       {0.f, 130.f - 90.f * static_cast<float>(i)}, {460.f, 70.f});
    b.onClick("OnClickGrenadePack", static_cast<int>(i), store, &InGameStore::OnClickGrenadePack);
  }
  Button& close = button(engine, t, "Close", "Close", {400.f, -250.f});
  close.onClick("OnClickBlack", store, &InGameStore::OnClickBlack);
  close.role = Button::Role::Back;
  keepsFocus(p);
  button(engine, t, "GetCash", "Get Cash", {-400.f, -250.f})
      .onClick("OnClickStore", store, &InGameStore::OnClickStore);
  // The confirmation's Store button gets the same handler as Get Cash, so both lead to the same
  // place. The confirmation is a child of this panel and starts hidden inside it.
  confirmationPanel(engine, t, store, "OnClickStore", &InGameStore::OnClickStore);
  p.setActive(false);
  return store;
}

// At y -330 and 60 high, the bar fills -360 to -300, the foot of the 720-high canvas. The
// controller is given only the three number texts, which show "0" until it writes to them; the
// captions beside them are fixed.
SetLowerBarValues& MenuWidgets::balanceBar(Engine& engine, Transform& parent) {
  GameObject& b =
      panel(engine, parent, "LowerBar", {0.f, -330.f}, {1280.f, 60.f}, true, {0.f, 0.f, 0.f, 0.6f});
  SetLowerBarValues& values = b.addComponent<SetLowerBarValues>();
  Transform& t = b.transform();
  text(engine, t, "CashIcon", "Cash", {-520.f, 0.f}, theme::kSmall, {100.f, 40.f});
  values.currentCash =
      text(engine, t, "CurrentCash", "0", {-420.f, 0.f}, theme::kBody, {140.f, 40.f});
  text(engine, t, "MedicIcon", "Medic", {-240.f, 0.f}, theme::kSmall, {100.f, 40.f});
  values.currentMedicx =
      text(engine, t, "CurrentMedicx", "0", {-150.f, 0.f}, theme::kBody, {100.f, 40.f});
  text(engine, t, "GrenadeIcon", "Grenade", {20.f, 0.f}, theme::kSmall, {120.f, 40.f});
  values.currentGrenade =
      text(engine, t, "CurrentGrenade", "0", {120.f, 0.f}, theme::kBody, {100.f, 40.f});
  button(engine, t, "StoreButton", "+ Cash", {520.f, 0.f}, {180.f, 48.f})
      .onClick("OnClickStore", values, &SetLowerBarValues::OnClickStore);
  return values;
}

// The component sits on the holder, which stays active, and only the child line is switched off.
// Hiding the holder instead would take the component out of action along with the message it has
// to bring back.
void MenuWidgets::saveNotice(Engine& engine, Transform& parent) {
  GameObject& holder = node(engine, parent, "SaveNotice", {0.f, 340.f}, {1000.f, 30.f});
  SaveNotice& notice = holder.addComponent<SaveNotice>();
  Text& line =
      text(engine, holder.transform(), "Message", "", {0.f, 0.f}, theme::kSmall, {1000.f, 30.f});
  line.color = kBarFill;
  line.gameObject().setActive(false);
  notice.notice = line;
}

}  // namespace cp

namespace cp {

void MenuWidgets::settingChoices(Engine& engine, Transform& parent, float y,
                                 Ref<AudioSource> click) {
  // Both rows run the same SettingChoice method; `handler` is only the name the binding is
  // registered under, and the key, caption and values make the rows differ. The label is created
  // blank for the component to fill. At x -180 and 180 and 340 wide, the rows cover -350 to -10
  // and 10 to 350.
  const auto choice = [&](const char* name, float x, const IntKey& key, const char* caption,
                          std::vector<std::string> values, const char* handler) {
    Button& row = button(engine, parent, name, "", {x, y}, {340.f, 50.f});
    SettingChoice& c = row.gameObject().addComponent<SettingChoice>();
    c.label = row.transform().findChild("Label")->gameObject().getComponent<Text>();
    c.buttonClick = click;
    c.key = key;
    c.caption = caption;
    c.values = std::move(values);
    row.onClick(handler, c, &SettingChoice::OnClickOnScreenControls);
  };
  choice("OnScreenControls", -180.f, keys::kOnScreenControls, "On-screen controls",
         {"auto", "on", "off"}, "OnClickOnScreenControls");
  // Its values in the order the presets are stored.
  choice("GraphicsQuality", 180.f, keys::kGraphicsQuality, "Graphics quality",
         {"low", "medium", "high"}, "OnClickGraphicsQuality");
}

// Ties a toggle to a stored integer in both directions: the listener writes the player's change to
// the store, and SettingToggle brings changes made elsewhere back to the toggle. Any stored value
// but 0 shows as on, while a press writes exactly 1 or 0.
Toggle& MenuWidgets::settingToggle(Engine& engine, Transform& parent, const std::string& name,
                                   const std::string& label, glm::vec2 at, const IntKey& key,
                                   float width) {
  GameObject& row = node(engine, parent, name, at, {width, 40.f});
  // The box is drawn at the row's left end; the label takes the rest past a gap.
  text(engine, row.transform(), "Label", label, {20.f, 0.f}, theme::kLabel, {width - 80.f, 40.f});
  Toggle& toggle = row.addComponent<Toggle>();
  SettingsStore& store = Game::of(engine).settings();
  // Set without notifying and before the listener is added, so building the row does not write to
  // the store.
  toggle.setIsOnWithoutNotify(store.get(key) != 0);
  // The name is put together from the row's, so "InvertY" registers "OnInvertYToggle". The key is
  // captured by copy because the caller's reference may be gone when the toggle is pressed; the
  // store is captured by reference and must outlive the toggle.
  toggle.addListener("On" + name + "Toggle",
                     [&store, key](bool on) { store.set(key, on ? 1 : 0); });
  SettingToggle& follow = row.addComponent<SettingToggle>();
  follow.toggle = toggle;
  follow.key = key;
  return toggle;
}

// `at` and `size` place the opening button inside `opener`, not the panel, which is centred in
// `parent`. Keeping the two parents apart lets the panel lie over the one that opened it instead
// of inside it.
ControlsPanel& MenuWidgets::controlsPanel(Engine& engine, Transform& parent, Transform& opener,
                                          glm::vec2 at, glm::vec2 size, Ref<AudioSource> click) {
  GameObject& panel = dialog(engine, parent, "ControlsPanel", {0.f, 0.f}, {820.f, 580.f});
  Transform& p = panel.transform();
  ControlsPanel& controls = panel.addComponent<ControlsPanel>();
  controls.buttonClick = click;
  text(engine, p, "Title", "Controls", {0.f, 245.f}, theme::kHeading);
  // Four down the left, the rest and invert Y down the right; each action's key, then its pad
  // button.
  const auto labelOf = [](Button& b) {
    return Ref<Text>(b.transform().findChild("Label")->gameObject().getComponent<Text>());
  };
  // The index ties together the action, the handler's argument and the label slots, so one loop
  // must fill them all. Action 5, for example, goes in the right column at y 165 - 62 = 103, with
  // its key button at x 142 and its pad button at x 330. The right column's fourth row, y -21,
  // belongs to Invert Y, so there is room for seven actions; an eighth would land on that toggle.
  for (int i = 0; i < keys::kActionCount; ++i) {
    const auto a = static_cast<keys::Action>(i);
    const float column = i < 4 ? -200.f : 200.f;
    const float y = 165.f - 62.f * static_cast<float>(i % 4);
    const std::string name(keys::actionName(a));
    Button& b = button(engine, p, "Bind" + name, "", {column - 58.f, y}, {250.f, 50.f});
    b.onClick("OnClickBinding", i, controls, &ControlsPanel::OnClickBinding);
    controls.labels[static_cast<std::size_t>(i)] = labelOf(b);
    Button& pad = button(engine, p, "Pad" + name, "", {column + 130.f, y}, {116.f, 50.f});
    pad.onClick("OnClickPadBinding", i, controls, &ControlsPanel::OnClickPadBinding);
    controls.padLabels[static_cast<std::size_t>(i)] = labelOf(pad);
  }
  settingToggle(engine, p, "InvertY", "Invert Y", {120.f, -21.f}, keys::kInvertY);
  // The view's width, in degrees; the mission reads it every frame, so it acts at once.
  GameObject& fov = node(engine, p, "FieldOfView", {80.f, -95.f}, {340.f, 28.f});
  text(engine, fov.transform(), "Label", "Field of view", {-270.f, 0.f}, theme::kLabel,
       {180.f, 40.f});
  Slider& fovSlider = fov.addComponent<Slider>();
  fovSlider.minValue = keys::kFieldOfView.min;
  fovSlider.maxValue = keys::kFieldOfView.max;
  SettingsStore& store = Game::of(engine).settings();
  // The limits come from the key and are in place before the stored value is shown. Setting it
  // without notifying keeps the build from writing to the store.
  fovSlider.setValueWithoutNotify(store.get(keys::kFieldOfView));
  fovSlider.addListener("OnFieldOfViewSliderChange",
                        [&store](float v) { store.set(keys::kFieldOfView, v); });
  controls.notice = text(engine, p, "Notice", "", {0.f, -148.f}, theme::kLabel, {780.f, 40.f});
  button(engine, p, "ResetBindings", "Reset to defaults", {-150.f, -215.f}, {280.f, 56.f})
      .onClick("OnClickResetBindings", controls, &ControlsPanel::OnClickResetBindings);
  Button& back = button(engine, p, "Back", "Back", {150.f, -215.f});
  back.onClick("OnClickControlsBack", controls, &ControlsPanel::OnClickControlsBack);
  back.role = Button::Role::Back;
  keepsFocus(panel);
  panel.setActive(false);
  button(engine, opener, "Controls", "Controls", at, size)
      .onClick("OnClickControls", controls, &ControlsPanel::OnClickControls);
  return controls;
}

}  // namespace cp

namespace cp {

// Lays its rows out from the top with a running `y`, so a row added in the middle pushes down
// those after it, while Back stays fixed 50 above the bottom edge. The height must then grow to
// match.
DisplayPanel& MenuWidgets::displayPanel(Engine& engine, Transform& parent, Transform& opener,
                                        glm::vec2 at, glm::vec2 size, Ref<AudioSource> click,
                                        bool withBasics) {
  const float height = withBasics ? 640.f : 400.f;
  GameObject& panel = dialog(engine, parent, "DisplayPanel", {0.f, 0.f}, {780.f, height});
  Transform& p = panel.transform();
  DisplayPanel& display = panel.addComponent<DisplayPanel>();
  display.buttonClick = click;
  // With the basics the title is at 275, the sliders at 205 and 150, the toggles at 95, the
  // choices at 33, and the resolution, scale and marks rows at -29, -91 and -153, above Back at
  // -270. Without them the title is at 155, those last three rows at 85, 23 and -39, and Back at
  // -150.
  float y = height * 0.5f - 45.f;
  text(engine, p, "Title", withBasics ? "Settings" : "Display & accessibility", {0.f, y}, 36,
       {700.f, 50.f});
  y -= 70.f;
  SettingsStore& store = Game::of(engine).settings();
  if (withBasics) {
    // The menu's own rows, so a mission paused changes what the menu would: the volume is heard
    // at once, the aim follows the save every frame. Named apart from the menu's and the HUD's
    // sliders, which scripts move by name.
    const auto slider = [&](const char* name, const char* label, const FloatKey& key) -> Slider& {
      GameObject& row = node(engine, p, name, {80.f, y}, {340.f, 28.f});
      text(engine, row.transform(), "Label", label, {-270.f, 0.f}, theme::kLabel, {160.f, 40.f});
      Slider& s = row.addComponent<Slider>();
      s.minValue = key.min;
      s.maxValue = key.max;
      s.setValueWithoutNotify(store.get(key));
      // The lambda moves the shared `y` itself, so the order of the calls is the order on screen
      // and no step is needed after them.
      y -= 55.f;
      return s;
    };
    slider("Volume", "Volume", keys::kVolumeSlider)
        .addListener("onSoundSliderChange", [&store, &engine](float v) {
          store.set(keys::kVolumeSlider, v);
          engine.setAudioListenerVolume(v);
        });
    slider("Sensitivity", "Sensitivity", keys::kSenstivitySlider)
        .addListener("onSensetivitySliderChange",
                     [&store](float v) { store.set(keys::kSenstivitySlider, v); });
    settingToggle(engine, p, "Fullscreen", "Fullscreen", {-240.f, y}, keys::kFullscreen);
    settingToggle(engine, p, "Vsync", "Vsync", {0.f, y}, keys::kVsync);
    settingToggle(engine, p, "Shadows", "Shadows", {240.f, y}, keys::kShadows);
    y -= 62.f;
    // As on the menu's settings; the view draws with the quality from the next frame on.
    settingChoices(engine, p, y, click);
    y -= 62.f;
  }
  Button& resolution = button(engine, p, "Resolution", "", {0.f, y}, {500.f, 50.f});
  ResolutionChoice& modes = resolution.gameObject().addComponent<ResolutionChoice>();
  modes.label = resolution.transform().findChild("Label")->gameObject().getComponent<Text>();
  modes.buttonClick = click;
  resolution.onClick("OnClickResolution", modes, &ResolutionChoice::OnClickResolution);
  y -= 62.f;
  Button& scale = button(engine, p, "UiScale", "", {0.f, y}, {500.f, 50.f});
  SettingChoice& steps = scale.gameObject().addComponent<SettingChoice>();
  steps.label = scale.transform().findChild("Label")->gameObject().getComponent<Text>();
  steps.buttonClick = click;
  steps.key = keys::kUiScale;
  steps.caption = "UI scale";
  // Both lists are filled in one pass so that each index pairs a number with its wording: a step
  // of 125 would read "125 %". Adding to only one list would shift the pairs.
  for (const int v : keys::kUiScaleSteps) {
    steps.steps.push_back(v);
    steps.values.push_back(std::to_string(v) + " %");
  }
  // Reuses the stepping method of the other setting choices under a name of its own.
  scale.onClick("OnClickUiScale", steps, &SettingChoice::OnClickOnScreenControls);
  y -= 62.f;
  settingToggle(engine, p, "ColourBlindMarks", "Colour-blind-safe enemy marks", {-160.f, y},
                keys::kColourBlindMarks, 400.f);
  settingToggle(engine, p, "Captions", "Sound captions", {230.f, y}, keys::kCaptions, 260.f);
  Button& back = button(engine, p, "Back", "Back", {0.f, -height * 0.5f + 50.f});
  back.onClick("OnClickDisplayBack", display, &DisplayPanel::OnClickDisplayBack);
  back.role = Button::Role::Back;
  keepsFocus(panel);
  panel.setActive(false);
  // The object is named "Display" in both forms and only the caption changes, so a lookup by name
  // works for either. It belongs to `opener`, so it stays in view while the panel is closed.
  button(engine, opener, "Display", withBasics ? "Settings" : "Display", at, size)
      .onClick("OnClickDisplay", display, &DisplayPanel::OnClickDisplay);
  return display;
}

}  // namespace cp
