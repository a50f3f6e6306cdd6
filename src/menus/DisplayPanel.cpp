/*
 * Opens and closes the panel by switching its own object on and off, after the click sound.
 */
#include "menus/DisplayPanel.h"

#include "platform/engine/GameObject.h"

namespace cp {

void DisplayPanel::click() {
  if (AudioSource* c = buttonClick.get()) c->play();
}

void DisplayPanel::OnClickDisplay() {
  click();
  gameObject().setActive(true);
}

void DisplayPanel::OnClickDisplayBack() {
  click();
  gameObject().setActive(false);
}

}  // namespace cp
