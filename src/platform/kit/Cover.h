#pragma once

#include "platform/engine/Component.h"

namespace cp::kit {

// Marks an object whose colliders (on it or below) a character can take cover behind. The
// motor finds covers through the physics world, so a cover needs at least one collider.
class Cover : public Component {};

}  // namespace cp::kit
