#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace cp {

struct Catalogue;
class InGameStore;
class SetLowerBarValues;
class BuyConfirmation;
class ControlsPanel;
class DisplayPanel;
struct IntKey;

// The pieces the menu scenes are built from: a canvas, panels, texts, buttons bound to a
// controller's handlers by name, property bars, the loading screen, the buy confirmation panel,
// the medic-and-grenade store panel and the balance bar. Positions are pixels from the centre
// of a 1280 x 720 canvas.
class MenuWidgets {
 public:
  struct Loading {
    Ref<GameObject> screen;
    Ref<Image> bar;
  };

  static GameObject& canvas(Engine& engine, const std::string& name = "Canvas");
  static GameObject& node(Engine& engine, Transform& parent, const std::string& name,
                          glm::vec2 at = {0.f, 0.f}, glm::vec2 size = {100.f, 30.f});
  // Marks `panel` as one that keeps the keyboard while open; Escape presses its first button
  // with the role Back that can be pressed. A screen's root is marked too, not modal.
  static void keepsFocus(GameObject& panel, bool modal = true);
  static GameObject& panel(Engine& engine, Transform& parent, const std::string& name, glm::vec2 at,
                           glm::vec2 size, bool active = true, glm::vec4 colour = kDialogColour);
  // A panel that asks something of the player: opaque, over the screen dimmed behind it.
  static GameObject& dialog(Engine& engine, Transform& parent, const std::string& name,
                            glm::vec2 at, glm::vec2 size, bool active = true,
                            glm::vec4 colour = kDialogColour);
  static constexpr glm::vec4 kDialogColour = theme::kPanel;
  static Text& text(Engine& engine, Transform& parent, const std::string& name,
                    const std::string& value, glm::vec2 at, int fontSize = theme::kBody,
                    glm::vec2 size = {400.f, 40.f});
  // A button with an image and a label; bind it with onClick afterwards.
  static Button& button(Engine& engine, Transform& parent, const std::string& name,
                        const std::string& label, glm::vec2 at, glm::vec2 size = {220.f, 56.f});
  // A labelled bar whose fill the controller moves; starts empty.
  static Image& bar(Engine& engine, Transform& parent, const std::string& name,
                    const std::string& label, glm::vec2 at);
  static AudioSource& clickSound(Engine& engine, Transform& parent);
  // Hidden until a load starts.
  static Loading loadingScreen(Engine& engine, Transform& parent);

  // The buy confirmation panel, hidden, with its yes, no, store and OK buttons bound to the
  // controller: yes to OnClickBuyYes, no and OK to OnClickBuyNo, store to `storeHandler`.
  template <class T>
  static void confirmationPanel(Engine& engine, Transform& parent, T& controller,
                                const char* storeHandler, void (T::*store)()) {
    ConfirmationParts parts = confirmationParts(engine, parent, controller);
    parts.yes->onClick("OnClickBuyYes", controller, &T::OnClickBuyYes);
    parts.no->onClick("OnClickBuyNo", controller, &T::OnClickBuyNo);
    parts.ok->onClick("OnClickBuyNo", controller, &T::OnClickBuyNo);
    parts.store->onClick(storeHandler, controller, store);
  }

  // The medic-and-grenade store panel, closed, under `parent`. The mission scene makes one the
  // same way and then sets its crosshair.
  static InGameStore& inGameStorePanel(Engine& engine, Transform& parent,
                                       const Catalogue& catalogue, Ref<AudioSource> click,
                                       const std::string& name = "InGameStore");
  // A stored on-or-off setting as a toggle with its label beside it, following the store.
  static Toggle& settingToggle(Engine& engine, Transform& parent, const std::string& name,
                               const std::string& label, glm::vec2 at, const IntKey& key,
                               float width = 200.f);
  // The on-screen controls and graphics quality choices side by side at height `y`, each press
  // stepping to its next value (the menu's settings and the pause panel's alike).
  static void settingChoices(Engine& engine, Transform& parent, float y, Ref<AudioSource> click);
  // The controls panel, closed, under `parent`, and the button at `at` in `opener` that opens it:
  // one button an action for its binding, invert Y, "Reset to defaults" and Back.
  static ControlsPanel& controlsPanel(Engine& engine, Transform& parent, Transform& opener,
                                      glm::vec2 at, glm::vec2 size, Ref<AudioSource> click);
  // The display panel, closed, under `parent`, and the button at `at` in `opener` that opens it:
  // the fullscreen resolution, the UI scale, the colour-blind-safe marks and the captions, and
  // with `withBasics` (the pause panel's) the volume, the sensitivity and the window's toggles
  // the menu's settings panel has.
  static DisplayPanel& displayPanel(Engine& engine, Transform& parent, Transform& opener,
                                    glm::vec2 at, glm::vec2 size, Ref<AudioSource> click,
                                    bool withBasics);
  // Cash, medic kits and grenades along the bottom, with a store button.
  static SetLowerBarValues& balanceBar(Engine& engine, Transform& parent);
  // The line across the top that says, while it is so, that progress is not being saved.
  static void saveNotice(Engine& engine, Transform& parent);

 private:
  struct ConfirmationParts {
    Button* yes;
    Button* no;
    Button* store;
    Button* ok;
  };
  static ConfirmationParts confirmationParts(Engine& engine, Transform& parent,
                                             BuyConfirmation& fields);
};

}  // namespace cp
