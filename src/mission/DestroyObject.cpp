/*
 * Schedules its own object's destruction from start, using Time as set then.
 */
#include "mission/DestroyObject.h"

#include "platform/engine/Engine.h"

namespace cp {

void DestroyObject::start() { engine().destroy(gameObject(), Time); }

}  // namespace cp
