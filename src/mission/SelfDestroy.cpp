/*
 * Hands the engine one delayed destroy at start, so no countdown is kept here.
 */
#include "mission/SelfDestroy.h"

#include "platform/engine/Engine.h"

namespace cp {

void SelfDestroy::start() { engine().destroy(gameObject(), m_time); }

}  // namespace cp
