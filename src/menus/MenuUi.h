#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace cp::menu_ui {

// The small null-safe steps every menu controller takes on its scene objects: a scene that
// leaves an optional object out must never crash a screen.

inline void setActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->setActive(active);
}

inline void setText(const Ref<Text>& text, std::string value) {
  if (Text* t = text.get()) t->text = std::move(value);
}

inline void play(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->play();
}

// Child `index` of `object`, or null when either is missing.
inline GameObject* child(GameObject* object, int index) {
  if (!object || index < 0 || index >= object->transform().childCount()) return nullptr;
  return &object->transform().child(index).gameObject();
}

inline void setChildActive(GameObject* object, int index, bool active) {
  if (GameObject* c = child(object, index)) c->setActive(active);
}

// "x 250": how balances read on the menus.
inline std::string balanceText(int value) { return "x " + std::to_string(value); }

// Writes the balance into `text` when it differs from `shown`, the figure written last: a screen
// calls it every frame, so a purchase made anywhere in the scene shows at once, without a new
// string each frame.
inline void showBalance(const Ref<Text>& text, int value, int& shown) {
  if (value == shown) return;
  shown = value;
  setText(text, balanceText(value));
}

}  // namespace cp::menu_ui
