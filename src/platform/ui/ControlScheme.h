#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace cp {

// Which way of playing a widget and everything under it is made for. A touch control (a large
// Fire button, a slider to drag) is clutter to a player with a mouse and keys, and a key hint
// means nothing to a finger: the window draws and hit-tests each only while its way of playing
// is in use. The widget stays in the tree either way, so scripts and the bot press it as
// before: the scheme changes how the screen looks, never what the game does.
class ControlScheme : public Component {
 public:
  enum class Kind { Touch, Desktop };

  ControlScheme() = default;
  explicit ControlScheme(Kind k) : kind(k) {}
  Kind kind = Kind::Touch;

  // The scheme of the nearest marked object at or above `go`; null: a widget for every way
  // of playing.
  static const ControlScheme* of(const GameObject& go) {
    return go.getComponentInParent<ControlScheme>();
  }
};

}  // namespace cp
