/*
 * Turns mouse, wheel and key events into presses on the canvas's widgets, or into game actions
 * when no widget claims them. Most handlers call refresh first, which gathers the scene again and
 * renews the focus, the look input and the hovered control that the other methods read. A left
 * press is remembered as a held button, slider or scrollbar; moves feed that control and the
 * release finishes it. Keys and mouse buttons used in a mission share one path, from bound through
 * actionOn to pressAction. Firing is a held state, so its press has to be matched by stopFiring.
 */
#include "window/CanvasInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/kit/PlayerInput.h"
#include "platform/prefs/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "state/PrefKeys.h"
#include "window/InputBindings.h"
#include "window/TouchControls.h"

namespace cp::window {

namespace {

bool isControl(const GameObject& go) {
  return go.getComponent<Button>() || go.getComponent<Slider>() || go.getComponent<Toggle>() ||
         go.getComponent<Scrollbar>();
}

bool usable(const GameObject& go) {
  if (const auto* b = go.getComponent<Button>()) return b->pressable();
  if (const auto* s = go.getComponent<Slider>()) return s->interactable && s->isActiveAndEnabled();
  if (const auto* t = go.getComponent<Toggle>()) return t->interactable && t->isActiveAndEnabled();
  // A scrollbar is usable by its presence alone; anything that is no control ends up here too and
  // gives false.
  return go.getComponent<Scrollbar>() != nullptr;
}

// What Tab, the arrows and the pad's d-pad land on: buttons, sliders and ticks a player can use
// (a list's scrollbar follows the wheel and the pointer instead).
bool focusable(const GameObject& go) {
  return isControl(go) && !go.getComponent<Scrollbar>() && usable(go);
}

// A slider's step under the arrows: a twentieth of its range, or one for whole numbers.
float arrowStep(const Slider& slider) {
  const float step = (slider.maxValue - slider.minValue) / 20.f;
  // A whole-number slider from 0 to 5 has a step of 0.25, which rounds to 0 and would never move
  // it, hence the floor of 1.
  return slider.wholeNumbers ? std::max(1.f, std::round(step)) : step;
}

bool onScreenCanvas(const RectTransform& rect) {
  const Canvas* c = Canvas::of(rect);
  // A widget under no canvas counts as on screen.
  return !c || c->renderMode == Canvas::RenderMode::ScreenSpace;
}

}  // namespace

const FrameScene& CanvasInput::scene() const {
  // Gathers at most once per frame number, however many lookups a frame makes. Widgets that change
  // later in the same frame are picked up only through refresh, which gathers regardless.
  if (gatheredAt_ != engine_.frameCount()) {
    scene_.gather(engine_);
    gatheredAt_ = engine_.frameCount();
  }
  return scene_;
}

// Of the widgets under the point the last in the list wins, so the list has to run from back to
// front. The result is the control that widget belongs to, or null.
GameObject* CanvasInput::controlAt(glm::vec2 at) const {
  GameObject* top = nullptr;
  for (GameObject* go : scene().widgets) {
    const auto* rect = go->getComponent<RectTransform>();
    if (!onScreenCanvas(*rect) || TouchControls::leftOut(*go, touchShown_)) continue;
    const auto* image = go->getComponent<Image>();
    // An almost invisible image does not block what lies behind it, but a control takes the
    // pointer even without an image.
    const bool solid = image && image->enabled() && image->color.a > 0.02f;
    if (!solid && !isControl(*go)) continue;
    if (screenRect(*rect, window_).contains(at)) top = go;
  }
  // An open dialog keeps the pointer: what lies beneath it, round its edges too, is out of reach.
  if (top && focus_.modal && !inFocusPanel(*top)) return nullptr;
  // A label or an icon passes the click to the control it sits on.
  for (Transform* t = top ? &top->transform() : nullptr; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    // The search stops at the first control up the tree, usable or not: a disabled button swallows
    // the click instead of passing it to a control further out.
    if (isControl(go)) return usable(go) ? &go : nullptr;
  }
  return nullptr;
}

bool CanvasInput::inFocusPanel(const GameObject& go) const {
  const GameObject* panel = focus_.panel;
  // With no focus panel everything counts as inside.
  return !panel || &go == panel || go.transform().isChildOf(panel->transform());
}

// The order matters: controlAt reads both the gathered scene and focus_, so the hover comes last.
// A negative pointer x means there is no pointer on the window, and so nothing is hovered.
void CanvasInput::refresh() {
  scene_.gather(engine_);
  gatheredAt_ = engine_.frameCount();
  focus_ = questions_ ? questions_->focus() : GameQuestions::Focus{};
  look_ = questions_ ? questions_->playerInput() : nullptr;
  hovered_ = pointer_.x >= 0.f ? controlAt(pointer_) : nullptr;
}

bool CanvasInput::aiming() const {
  // A time scale of 0 stops aiming as well, so the view does not turn while the game stands still.
  return focus_.mission && !focus_.blocked && engine_.timeScale() > 0.f;
}

Button* CanvasInput::withRole(Button::Role role, bool inPanel) const {
  for (Button* b : scene().buttons) {
    if (b->role == role && b->pressable() && (!inPanel || inFocusPanel(b->gameObject()))) return b;
  }
  return nullptr;
}

bool CanvasInput::pressRole(Button::Role role, Button::Event event) {
  Button* b = withRole(role, false);
  // Searches all panels, unlike clickInPanel, and sends one event without a click. False when no
  // pressable button has the role.
  return b && b->fire(event);
}

// Runs without a refresh, so it relies on the focus and look input from the last one. A held
// slider or scrollbar keeps following the pointer after it has left the control's rectangle.
void CanvasInput::pointerMove(glm::vec2 at, glm::vec2 delta) {
  pointer_ = at;
  if (GameObject* s = slider_.get()) setSliderFrom(*s, at);
  if (GameObject* s = scroll_.get()) setScrollFrom(*s, at);
  // A drag over no control turns the model in the gun and character selections, as the
  // script's touch-move does.
  if (dragging_ && !focus_.mission && delta.x != 0.f) engine_.input().touch().feedMove(delta.x);
  if ((captured_ || firing_ || dragging_) && aiming() && delta != glm::vec2(0.f)) {
    aim(delta * kDegreesPerPixel);
  }
}

namespace {

std::string_view mouseName(CanvasInput::MouseButton button) {
  switch (button) {
    case CanvasInput::MouseButton::Left:
      return InputBindings::kMouseLeft;
    case CanvasInput::MouseButton::Right:
      return InputBindings::kMouseRight;
    case CanvasInput::MouseButton::Middle:
      return InputBindings::kMouseMiddle;
  }
  return {};
}

}  // namespace

std::optional<keys::Action> CanvasInput::actionOn(std::string_view input) const {
  if (store_) return keys::ControlBindings(*store_).actionOn(input);
  // Without a save, each action on its default.
  const std::optional<int> code = keys::inputCode(input);
  // An input without a code skips the loop altogether; if two actions shared a default, the
  // lower-numbered one would win.
  for (int i = 0; code && i < keys::kActionCount; ++i) {
    if (keys::kBindingKeys[static_cast<std::size_t>(i)].def == *code) {
      return static_cast<keys::Action>(i);
    }
  }
  return std::nullopt;
}

void CanvasInput::stopFiring() {
  // Makes the call harmless when nothing is being fired, so several paths may end the same shot
  // and Release is sent once.
  if (!firing_) return;
  pressRole(Button::Role::Fire, Button::Event::Release);
  firing_ = false;
}

bool CanvasInput::bound(std::string_view input, bool down) {
  const std::optional<keys::Action> action = actionOn(input);
  return action && pressAction(*action, down);
}

// Fire is held from down to up; the other actions are a single click on the way down and ignore
// the release. The result tells whether the input did anything.
bool CanvasInput::pressAction(keys::Action action, bool down) {
  if (action == keys::Action::Fire) {
    if (!down) {
      const bool was = firing_;
      stopFiring();
      return was;
    }
    // A repeated down while already firing sends no second PressDown. If the press is refused
    // firing_ stays false, so no Release follows it either.
    if (!firing_ && !focus_.blocked) {
      firing_ = pressRole(Button::Role::Fire, Button::Event::PressDown);
    }
    return firing_;
  }
  return down && clickInPanel(InputBindings::roleOf(action));
}

void CanvasInput::aim(glm::vec2 degrees) {
  if (!aiming()) return;
  // Screen y grows downwards; look y is up, unless the player has turned it over.
  const bool invert = store_ && store_->get(keys::kInvertY) != 0;
  // Moving the mouse up by 10 pixels gives a negative screen y and so a positive look y; with the
  // invert setting on, the sign is kept as it came.
  if (auto* input = look_.get()) input->addLook({degrees.x, invert ? degrees.y : -degrees.y});
}

bool CanvasInput::clickInPanel(Button::Role role) {
  // Only a control of the top-most panel: R does not reload behind the pause panel.
  Button* target = withRole(role, true);
  return target && target->click();
}

void CanvasInput::pointerDown(MouseButton button, glm::vec2 at) {
  pointer_ = at;
  // A mouse button taken as a new binding must do nothing else. Clearing pressed_ keeps its
  // release from clicking a control.
  if (questions_ && questions_->offerBinding(mouseName(button))) {
    pressed_ = Ref<GameObject>();
    return;
  }
  refresh();
  const bool mission = inMission();
  if (button != MouseButton::Left) {
    if (mission) bound(mouseName(button), true);
    return;
  }
  // While the pointer is captured its position picks no widget, so the press goes straight to the
  // game.
  GameObject* control = captured_ ? nullptr : controlAt(at);
  if (control && mission) {
    // The fire control on screen fires like the mouse button does.
    if (const auto* b = control->getComponent<Button>(); b && b->role == Button::Role::Fire) {
      // Dropping the control sends the press down the path below, where it does whatever the left
      // button is bound to.
      control = nullptr;
    }
  }
  if (!control) {
    // Over a panel, a mission's left button does not fire through it.
    bool overPanel = false;
    if (!captured_) {
      for (GameObject* go : scene().widgets) {
        const auto* rect = go->getComponent<RectTransform>();
        const auto* image = go->getComponent<Image>();
        // Only images more than half opaque count as a panel. Buttons are left out, or the
        // on-screen fire control would block its own shot.
        if (image && image->enabled() && image->color.a > 0.5f && onScreenCanvas(*rect) &&
            !go->getComponent<Button>() && !TouchControls::leftOut(*go, touchShown_) &&
            screenRect(*rect, window_).contains(at)) {
          overPanel = true;
        }
      }
    }
    if (mission && !overPanel && !focus_.blocked) bound(InputBindings::kMouseLeft, true);
    // Without a captured pointer, a drag over the view aims (and in menus turns the model).
    dragging_ = !overPanel;
    return;
  }
  pressed_ = control;
  // Taking a control with the pointer ends keyboard focus.
  focused_ = Ref<GameObject>();
  if (auto* b = control->getComponent<Button>()) {
    // Only the press is sent now; the click waits for pointerUp, so the player can still slide off
    // to cancel.
    b->fire(Button::Event::PressDown);
  } else if (control->getComponent<Slider>()) {
    slider_ = control;
    setSliderFrom(*control, at);
  } else if (auto* bar = control->getComponent<Scrollbar>()) {
    scroll_ = control;
    const ScreenRect r = screenRect(*control->getComponent<RectTransform>(), window_);
    const bool vertical = r.h > r.w;
    const float length = vertical ? r.h : r.w;
    const float handle = std::clamp(bar->size, 0.05f, 1.f) * length;
    // A bar 400 long from y 100 with size 0.25 has a handle of 100 and 300 of travel; at value 0.5
    // the handle starts at 250. Pressing at 270 gives a grip of 20, pressing the track at 400 a
    // grip of 50.
    const float start = (vertical ? r.y : r.x) + bar->value() * (length - handle);
    const float pos = vertical ? at.y : at.x;
    // Taken by its handle it keeps the grip; a click on the track centres the handle there.
    grab_ = (pos >= start && pos <= start + handle) ? pos - start : handle * 0.5f;
    setScrollFrom(*control, at);
  }
}

void CanvasInput::pointerUp(MouseButton button, glm::vec2 at) {
  refresh();
  // Comes before the left-button test, so a shot held on another mouse button ends too, and so
  // does one whose mission is over.
  bound(mouseName(button), false);
  if (button != MouseButton::Left) return;
  dragging_ = false;
  slider_ = Ref<GameObject>();
  scroll_ = Ref<GameObject>();
  GameObject* pressed = pressed_.get();
  pressed_ = Ref<GameObject>();
  if (!pressed) return;
  // Worked out before any event goes out, since a handler may change what lies under the pointer.
  // Release is sent even when the pointer has slid off; only the click, or the toggle's flip,
  // needs it still over the control.
  const bool over = controlAt(at) == pressed;
  if (auto* b = pressed->getComponent<Button>()) {
    b->fire(Button::Event::Release);
    if (over) b->click();
  } else if (auto* t = pressed->getComponent<Toggle>(); t && over) {
    t->setIsOn(!t->isOn());
  }
}

void CanvasInput::wheel(float notches) {
  refresh();
  Scrollbar* target = nullptr;
  // The first scrollbar in the list takes the wheel, wherever the pointer is.
  for (GameObject* go : scene().widgets) {
    if ((target = go->getComponent<Scrollbar>())) break;
  }
  // Wheel up moves the list back towards its start.
  if (target) target->setValue(target->value() - notches * kWheelStep);
}

void CanvasInput::setSliderFrom(GameObject& go, glm::vec2 at) {
  auto* slider = go.getComponent<Slider>();
  const auto* rect = go.getComponent<RectTransform>();
  if (!slider || !rect) return;
  const ScreenRect r = screenRect(*rect, window_);
  // With a range of 60 to 90 and a rectangle 200 wide from x 100, a pointer at 150 gives 0.25 and
  // so 67.5. Past either end it holds that end.
  const float f = r.w > 0.f ? std::clamp((at.x - r.x) / r.w, 0.f, 1.f) : 0.f;
  slider->setValue(slider->minValue + f * (slider->maxValue - slider->minValue));
}

void CanvasInput::setScrollFrom(GameObject& go, glm::vec2 at) {
  auto* bar = go.getComponent<Scrollbar>();
  const auto* rect = go.getComponent<RectTransform>();
  if (!bar || !rect) return;
  const ScreenRect r = screenRect(*rect, window_);
  const bool vertical = r.h > r.w;
  const float length = vertical ? r.h : r.w;
  const float handle = std::clamp(bar->size, 0.05f, 1.f) * length;
  const float travel = length - handle;
  // Taking off the grip keeps the handle from jumping: in pointerDown's example 270 - 100 - 20 =
  // 150, and 150 / 300 is the 0.5 it already had.
  const float pos = (vertical ? at.y - r.y : at.x - r.x) - grab_;
  bar->setValue(travel > 0.f ? pos / travel : 0.f);
}

// A step other than 0 walks the list in a circle, as Tab does; a step of 0 searches along
// direction, which must be a unit vector.
void CanvasInput::moveFocus(glm::vec2 direction, int step) {
  std::vector<GameObject*> buttons;
  for (GameObject* go : scene().widgets) {
    const auto* rect = go->getComponent<RectTransform>();
    if (focusable(*go) && onScreenCanvas(*rect) && inFocusPanel(*go) &&
        !TouchControls::leftOut(*go, touchShown_)) {
      buttons.push_back(go);
    }
  }
  if (buttons.empty()) {
    focused_ = Ref<GameObject>();
    return;
  }
  GameObject* current = focused_.get();
  const auto it = std::find(buttons.begin(), buttons.end(), current);
  // With no focus yet, or one no longer in the list, the first move only enters the list: at its
  // end going backwards, otherwise at its start.
  if (it == buttons.end()) {
    focused_ = step < 0 ? buttons.back() : buttons.front();
    return;
  }
  if (step != 0) {
    const auto n = static_cast<long>(buttons.size());
    // Adding n keeps the remainder from going negative: one back from index 0 of 5 gives 4.
    const long i = ((it - buttons.begin()) + step + n) % n;
    focused_ = buttons[static_cast<std::size_t>(i)];
    return;
  }
  // Arrows: the nearest button whose centre lies that way, straight ahead counting most.
  const glm::vec2 from = screenRect(*current->getComponent<RectTransform>(), window_).centre();
  GameObject* best = nullptr;
  float bestScore = 0.f;
  for (GameObject* go : buttons) {
    if (go == current) continue;
    const glm::vec2 d = screenRect(*go->getComponent<RectTransform>(), window_).centre() - from;
    const float ahead = glm::dot(d, direction);
    if (ahead <= 1.f) continue;
    const float aside = std::abs(d.x * direction.y - d.y * direction.x);
    // Lower is better: 100 straight ahead scores 100, while 60 ahead and 30 aside scores 120 and
    // loses.
    const float score = ahead + aside * 2.f;
    if (!best || score < bestScore) {
      best = go;
      bestScore = score;
    }
  }
  // With nothing that way the focus stays where it is.
  if (best) focused_ = best;
}

// Returns whether the key was used. The order decides who gets it: a waiting binding, then focus
// and panel keys, then mission actions.
bool CanvasInput::key(std::string_view name, bool shift) {
  if (questions_ && questions_->offerBinding(name)) return true;
  refresh();
  if (name == "Tab") {
    moveFocus({}, shift ? -1 : 1);
    return true;
  }
  if (name == "Left" || name == "Right") {
    // A focused slider takes the sideways arrows as steps; up and down still move on.
    GameObject* go = focused_.get();
    if (auto* slider = go && inFocusPanel(*go) ? go->getComponent<Slider>() : nullptr;
        slider && usable(*go)) {
      const float step = arrowStep(*slider);
      slider->setValue(slider->value() + (name == "Left" ? -step : step));
      return true;
    }
  }
  if (name == "Up" || name == "Down" || name == "Left" || name == "Right") {
    const glm::vec2 d = name == "Up"     ? glm::vec2(0, -1)
                        : name == "Down" ? glm::vec2(0, 1)
                        : name == "Left" ? glm::vec2(-1, 0)
                                         : glm::vec2(1, 0);
    moveFocus(d, 0);
    return true;
  }
  if (name == "Return" || name == "Keypad Enter") {
    GameObject* go = focused_.get();
    if (go && !inFocusPanel(*go)) return false;  // left behind when a panel opened over it
    if (auto* b = go ? go->getComponent<Button>() : nullptr; b && b->pressable()) {
      // The same three events, in the same order, as a mouse press and release over the button.
      b->fire(Button::Event::PressDown);
      b->fire(Button::Event::Release);
      return b->click();
    }
    if (auto* t = go ? go->getComponent<Toggle>() : nullptr; t && usable(*go)) {
      t->setIsOn(!t->isOn());
      return true;
    }
    return false;
  }
  if (name == "Escape") {
    Button* dismiss = focus_.dismiss;
    if (!dismiss || !dismiss->pressable()) return false;
    dismiss->fire(Button::Event::PressDown);
    dismiss->fire(Button::Event::Release);
    return dismiss->click();
  }
  if (!inMission()) return false;
  // Tested ahead of the bindings, so this key does not reach the action lookup.
  if (name == InputBindings::kWatchVideoKey) return clickInPanel(Button::Role::WatchVideo);
  return bound(name, true);
}

// Matters only for the key Fire is on, as other actions ignore a release.
void CanvasInput::keyUp(std::string_view name) { bound(name, false); }

void CanvasInput::letGo() {
  stopFiring();
  dragging_ = false;
  slider_ = Ref<GameObject>();
  scroll_ = Ref<GameObject>();
  if (GameObject* pressed = pressed_.get()) {
    // A held button gets its Release but no click, so letting go never sets off its action.
    if (auto* b = pressed->getComponent<Button>()) b->fire(Button::Event::Release);
  }
  pressed_ = Ref<GameObject>();
}

void CanvasInput::focusLost() {
  refresh();
  stopFiring();
  // Pressed only while time runs, so a game already standing still is left as it is.
  if (inMission() && engine_.timeScale() > 0.f) pressRole(Button::Role::Pause);
}

ControlStates CanvasInput::states() const {
  ControlStates s;
  s.hovered = hovered_.get();
  s.pressed = pressed_.get();
  // focused_ itself is kept while hidden or behind a panel, so the mark returns once the widget
  // can be reached again.
  if (GameObject* f = focused_.get(); f && f->activeInHierarchy() && inFocusPanel(*f)) {
    s.focused = f;
  }
  return s;
}

}  // namespace cp::window
