/*
 * Shows the loading screen, waits a short lead, then copies the load's progress to the bar each
 * frame until done.
 */
#include "flow/LiveLoadScene.h"

namespace cp {

Routine LiveLoadScene(std::shared_ptr<const LoadOperation> sceneIndex,
                      Ref<GameObject> loadingScreen, Ref<Image> loadingBar) {
  if (GameObject* screen = loadingScreen.get()) screen->setActive(true);
  co_await waitSeconds(kLoadingScreenLeadSeconds);
  // With no load operation the routine ends after the lead.
  while (sceneIndex && !sceneIndex->isDone) {
    if (Image* bar = loadingBar.get()) bar->setFillAmount(sceneIndex->progress);
    co_await nextFrame();
  }
}

}  // namespace cp
