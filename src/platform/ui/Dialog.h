#pragma once

#include "platform/engine/Component.h"

namespace cp {

// A panel that asks the player something (confirm, pause, buy, quit): it is drawn over the
// screen dimmed, so what lies behind it reads as out of reach.
class Dialog : public Component {};

}  // namespace cp
