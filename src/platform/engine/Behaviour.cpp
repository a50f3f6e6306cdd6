/*
 * Forwards a behaviour's routine, timing and delayed-call requests to the engine of its object,
 * passing itself along as the owner. The state behind them lives in the engine, so these methods
 * need a behaviour that is already attached.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"

namespace cp {

RoutineId Behaviour::startRoutine(Routine routine) {
  return engine().startRoutine(*this, std::move(routine));
}
void Behaviour::stopRoutine(RoutineId id) { engine().stopRoutine(*this, id); }
void Behaviour::stopAllRoutines() { engine().stopAllRoutines(*this); }
float Behaviour::deltaTime() const { return engine().deltaTime(); }
float Behaviour::unscaledDeltaTime() const { return engine().unscaledDeltaTime(); }

void Behaviour::scheduleInvoke(const MethodKey& key, Thunk thunk, float seconds) {
  engine().scheduleInvoke(*this, key, thunk, seconds);
}
bool Behaviour::isInvokingKey(const MethodKey& key, bool match) const {
  return engine().isInvoking(*this, key, match);
}
void Behaviour::cancelInvokeKey(const MethodKey& key, bool match) {
  engine().cancelInvoke(*this, key, match);
}

}  // namespace cp
