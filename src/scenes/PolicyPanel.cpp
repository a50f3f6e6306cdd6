/*
 * Builds the privacy consent interface and binds its presses to a Policy component. The button for
 * reopening it is made first, then the root that carries Policy, then the consent dialog and the
 * review panel beneath that root. Policy has to exist before the dialogs' buttons, because their
 * handlers are bound to it. The Agree toggle feeds two listeners: one tells Policy, the other
 * switches Accept on and off.
 */
#include "scenes/PolicyPanel.h"

#include "monetisation/Policy.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/MenuWidgets.h"

namespace cp {

namespace {

// Gives the object a place and a size but nothing to draw; callers add the image, text or control
// they need.
GameObject& widget(Engine& engine, Transform& parent, const char* name, glm::vec2 at,
                   glm::vec2 size) {
  GameObject& object = engine.createObject(name, &parent);
  auto& rect = object.addComponent<RectTransform>();
  rect.anchoredPosition = at;
  rect.sizeDelta = size;
  return object;
}

// The label becomes the button's first child, and create() relies on that when it resizes one
// through child(0).
Button& button(Engine& engine, Transform& parent, const char* name, const char* label,
               glm::vec2 at) {
  GameObject& object = widget(engine, parent, name, at, {260.f, 64.f});
  object.addComponent<Image>(theme::kButton);
  widget(engine, object.transform(), "Text", {0.f, 0.f}, {240.f, 50.f}).addComponent<Text>(label);
  return object.addComponent<Button>();
}

// The message is child 0 of the panel, so whatever a caller adds comes after it and draws over it.
GameObject& panel(Engine& engine, Transform& parent, const char* name, const char* message) {
  GameObject& object = widget(engine, parent, name, {0.f, 0.f}, {900.f, 560.f});
  object.addComponent<Image>(theme::kPanel);
  object.addComponent<Dialog>();
  widget(engine, object.transform(), "Message", {0.f, 150.f}, {820.f, 200.f})
      .addComponent<Text>(message);
  return object;
}

}  // namespace

Policy& PolicyPanel::create(Engine& engine, Transform& canvas) {
  // First, so the dialogs draw over it; small enough to stay clear of them.
  Button& reviewButton = button(engine, canvas, "ReviewPolicy", "Privacy", {-540.f, 250.f});
  reviewButton.gameObject().getComponent<RectTransform>()->sizeDelta = {180.f, 56.f};
  // The label is resized along with its button: at the 240 that button() gives it, it would be
  // wider than the 180 left to the button.
  reviewButton.transform().child(0).gameObject().getComponent<RectTransform>()->sizeDelta = {170.f,
                                                                                             50.f};

  GameObject& root = widget(engine, canvas, "PolicyPanel", {0.f, 0.f}, {900.f, 560.f});
  Policy& policy = root.addComponent<Policy>();

  // Made before the review panel so that it is the root's child 0; swapping the two blocks would
  // swap their indices.
  GameObject& dialog = panel(engine, root.transform(), "ConsentDialog",
                             "We use your data to show ads and improve the game. Please read "
                             "and accept our privacy policy.");
  GameObject& toggle = widget(engine, dialog.transform(), "Agree", {-230.f, 10.f}, {48.f, 48.f});
  widget(engine, dialog.transform(), "AgreeLabel", {30.f, 10.f}, {440.f, 48.f})
      .addComponent<Text>("I have read and accept the privacy policy")
      .fontSize = theme::kLabel;
  Toggle& agree = toggle.addComponent<Toggle>();
  // The listener holds a Ref and tests it on each change, so a tick that finds no Policy does
  // nothing.
  agree.addListener("OnClickToggle", [ref = Ref<Policy>(policy)](bool) {
    if (Policy* p = ref.get()) p->OnClickToggle();
  });
  Button& accept = button(engine, dialog.transform(), "Accept", "Accept", {-150.f, -180.f});
  accept.onClick("OnClickAccept", policy, &Policy::OnClickAccept);
  // Accept can be pressed only while the box is ticked; the controller never looks.
  accept.interactable = agree.isOn();
  // The assignment above sets the state Accept starts in, and this listener carries later changes.
  // Without the assignment, Accept would keep its own default until the box was first changed.
  agree.addListener("AcceptEnabled", [ref = Ref<Button>(accept)](bool on) {
    if (Button* b = ref.get()) b->interactable = on;
  });
  Button& later = button(engine, dialog.transform(), "Later", "Later", {150.f, -180.f});
  later.onClick("OnClickLater", policy, &Policy::OnClickLater);
  // Later has the Back role here, as Ok has in the review panel, so the role never falls on
  // accepting or on opting out.
  later.role = Button::Role::Back;
  MenuWidgets::keepsFocus(dialog);
  button(engine, dialog.transform(), "PrivacyPolicy", "Privacy policy", {0.f, -90.f})
      .onClick("onPrivacyPolicy", policy, &Policy::onPrivacyPolicy);

  GameObject& review = panel(engine, root.transform(), "ReviewPanel",
                             "You accepted our privacy policy. You can withdraw your consent.");
  Button& ok = button(engine, review.transform(), "Ok", "Ok", {-150.f, -180.f});
  ok.onClick("OnClickOk", policy, &Policy::OnClickOk);
  ok.role = Button::Role::Back;
  MenuWidgets::keepsFocus(review);
  button(engine, review.transform(), "OptOut", "Opt out", {150.f, -180.f})
      .onClick("OnClickOptout", policy, &Policy::OnClickOptout);
  button(engine, review.transform(), "ReviewPrivacyPolicy", "Privacy policy", {0.f, -90.f})
      .onClick("onPrivacyPolicy", policy, &Policy::onPrivacyPolicy);

  // Bound this late because the button was made before there was a Policy to bind it to.
  reviewButton.onClick("ReviewPolicy", policy, &Policy::ReviewPolicy);

  policy.toggleButton = agree;
  policy.acceptButton = accept;
  return policy;
}

}  // namespace cp
