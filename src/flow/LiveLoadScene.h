#pragma once

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/LoadOperation.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"

namespace cp {

// Game seconds the loading screen stays up before its bar starts to move. The load already runs
// underneath, so a quick one is over before the bar is ever drawn.
inline constexpr float kLoadingScreenLeadSeconds = 1.f;

// The loading screen every controller with one runs right after starting an asynchronous load:
// screen on, a second's lead, then the bar follows the load's progress each frame until it is
// done. Start it on the controller itself (startRoutine(LiveLoadScene(op, loadingScreen,
// loadingBar))) so it ends with the controller's scene when the new scene takes over.
// A missing screen or bar is skipped; a missing operation ends the routine at once.
Routine LiveLoadScene(std::shared_ptr<const LoadOperation> sceneIndex,
                      Ref<GameObject> loadingScreen, Ref<Image> loadingBar);

}  // namespace cp
