#pragma once

namespace cp {

// What an asynchronous scene load hands back: progress from 0 to 1 and a done flag, both
// written by the engine as the load runs.
struct LoadOperation {
  float progress = 0.f;
  bool isDone = false;
  int sceneIndex = -1;
};

}  // namespace cp
