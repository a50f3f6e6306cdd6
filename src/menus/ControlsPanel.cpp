/*
 * Rebinds actions: a press on a row's button sets waiting_ and pad_, the next input arrives
 * through offer or offerPad, and the result goes to the save and the notice. waiting_ holds the
 * action being rebound; pad_ tells a key from a pad button and matters only while waiting_ is set.
 * follow rewrites the labels from the save and that state, on enabling, on update and after a
 * rebinding.
 */
#include "menus/ControlsPanel.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TreeWalk.h"
#include "state/Game.h"
#include "state/PadBindings.h"

namespace cp {

namespace {

constexpr std::string_view kWaitingText = "press a key";
constexpr std::string_view kPadWaitingText = "press";
constexpr std::string_view kPadHead = "Pad";

}  // namespace

void ControlsPanel::click() {
  if (AudioSource* c = buttonClick.get()) c->play();
}

void ControlsPanel::OnClickControls() {
  click();
  gameObject().setActive(true);
}

void ControlsPanel::OnClickControlsBack() {
  click();
  gameObject().setActive(false);
}

// A number outside 0 to kActionCount - 1 only plays the click. Pressing another row while one
// waits moves the wait to it.
void ControlsPanel::OnClickBinding(int action) {
  click();
  if (action < 0 || action >= keys::kActionCount) return;
  waiting_ = static_cast<keys::Action>(action);
  pad_ = false;
  say("Press the new key or mouse button for " + std::string(keys::actionName(*waiting_)) +
      " (Esc cancels)");
  follow();
}

// With pad_ set, offerPad takes the next pad button, while a key or mouse button given to offer
// cancels the wait.
void ControlsPanel::OnClickPadBinding(int action) {
  click();
  if (action < 0 || action >= keys::kActionCount) return;
  waiting_ = static_cast<keys::Action>(action);
  pad_ = true;
  say("Press the new gamepad button for " + std::string(keys::actionName(*waiting_)) +
      " (Back or Esc cancels)");
  follow();
}

void ControlsPanel::cancel() {
  waiting_.reset();
  pad_ = false;
  say("");
  follow();
}

// True means the press was used up, even when it cancelled or could not be bound; false leaves it
// to the caller, also while a key is awaited.
bool ControlsPanel::offerPad(std::string_view input) {
  if (!waitingForPad()) return false;
  if (input == keys::kPadCancel) {
    cancel();
    return true;
  }
  const std::optional<int> code = keys::padInputCode(input);
  if (!code) {
    say(std::string(input) + " cannot be bound");
    // waiting_ is still set here, so the next pad button is tried for the same action.
    return true;
  }
  const keys::Action action = *waiting_;
  waiting_.reset();
  pad_ = false;
  SettingsStore& store = Game::of(*this).settings();
  // Read before bind changes it, because the displaced action ends up there. With one action on A
  // and another on B, giving B to the first reports the second as now on A.
  const int old = keys::PadBindings(store).input(action);
  if (const std::optional<keys::Action> other = keys::PadBindings::bind(store, action, *code)) {
    say(std::string(input) + " was " + std::string(keys::actionName(*other)) +
        "'s: " + std::string(keys::actionName(*other)) + " is now on " +
        std::string(keys::padInputName(old)));
  } else {
    // Nothing was displaced, so the prompt is simply cleared.
    say("");
  }
  follow();
  return true;
}

void ControlsPanel::OnClickResetBindings() {
  click();
  waiting_.reset();
  pad_ = false;
  keys::ControlBindings::resetToDefaults(Game::of(*this).settings());
  keys::PadBindings::resetToDefaults(Game::of(*this).settings());
  say("Every action is back on its default");
  follow();
}

bool ControlsPanel::offer(std::string_view input) {
  if (!waiting_) return false;
  const keys::Action action = *waiting_;
  // Tested before the code lookup, so Escape cancels and cannot be bound here.
  if (input == "Escape") {
    cancel();
    return true;
  }
  // Waiting for a pad button, a key or the mouse cancels.
  if (pad_) {
    cancel();
    return true;
  }
  const std::optional<int> code = keys::inputCode(input);
  if (!code) {
    // Still waiting: the player tries another.
    say(std::string(input) + " cannot be bound");
    return true;
  }
  // Cleared before follow runs, or the row would go on showing the waiting text.
  waiting_.reset();
  SettingsStore& store = Game::of(*this).settings();
  const int old = keys::ControlBindings(store).input(action);
  if (const std::optional<keys::Action> other = keys::ControlBindings::bind(store, action, *code)) {
    say(std::string(input) + " was " + std::string(keys::actionName(*other)) + "'s: " +
        std::string(keys::actionName(*other)) + " is now on " + std::string(keys::inputName(old)));
  } else {
    say("");
  }
  follow();
  return true;
}

ControlsPanel* ControlsPanel::waitingIn(Engine& engine) {
  ControlsPanel* found = nullptr;
  // Returning true ends the walk at the first panel found waiting.
  forEachActive(engine, [&found](GameObject& go) {
    auto* panel = go.getComponent<ControlsPanel>();
    if (panel && panel->isActiveAndEnabled() && panel->waiting()) found = panel;
    return found != nullptr;
  });
  return found;
}

// offer looks at waiting_ and not at whether the panel is shown, so a wait left set would let a
// closed panel take the next key.
void ControlsPanel::onDisable() {
  waiting_.reset();
  pad_ = false;
  say("");
}

void ControlsPanel::say(std::string text) {
  if (Text* t = notice.get(); t && t->text != text) t->text = std::move(text);
}

void ControlsPanel::follow() {
  const keys::ControlBindings bindings(Game::of(*this).settings());
  for (int i = 0; i < keys::kActionCount; ++i) {
    Text* t = labels[static_cast<std::size_t>(i)].get();
    if (!t) continue;
    const auto a = static_cast<keys::Action>(i);
    const std::string_view name = keys::actionName(a);
    const std::string_view value =
        waiting_ == a && !pad_ ? kWaitingText : keys::inputName(bindings.input(a));
    // Compared before it is rebuilt: the panel's frames allocate nothing while it stands still.
    const std::size_t head = name.size() + 2;
    // In "Reload: R" the name has 6 characters, head is 8 and the whole is 9. The size is tested
    // first, which keeps head inside the text for the compare that starts there.
    if (t->text.size() == head + value.size() && t->text.compare(0, name.size(), name) == 0 &&
        t->text.compare(head, value.size(), value) == 0) {
      continue;
    }
    t->text = std::string(name) + ": " + std::string(value);
  }
  const keys::PadBindings pad(Game::of(*this).settings());
  for (int i = 0; i < keys::kActionCount; ++i) {
    Text* t = padLabels[static_cast<std::size_t>(i)].get();
    if (!t) continue;
    const auto a = static_cast<keys::Action>(i);
    const std::string_view value =
        waiting_ == a && pad_ ? kPadWaitingText : keys::padInputName(pad.input(a));
    // One space follows the head here: in "Pad A" the value starts at 4.
    const std::size_t head = kPadHead.size() + 1;
    if (t->text.size() == head + value.size() &&
        t->text.compare(0, kPadHead.size(), kPadHead) == 0 &&
        t->text.compare(head, value.size(), value) == 0) {
      continue;
    }
    t->text = std::string(kPadHead) + " " + std::string(value);
  }
}

}  // namespace cp
