#pragma once

#include <imgui.h>

#include <array>

#include "platform/engine/Ref.h"

namespace cp {
class Engine;
class GameObject;
}  // namespace cp

namespace cp::window {

// F1: ImGui windows over the game for its developer: the frame-time graph and fps, the scene's
// name and index, the time scale, the object tree with a filter and the selected object's
// components. Off by default.
class DeveloperOverlay {
 public:
  bool open = false;
  void recordFrame(float seconds);
  void draw(Engine& engine);

 private:
  void drawTree(GameObject& go);
  std::array<float, 240> frameMs_{};
  std::size_t next_ = 0;
  ImGuiTextFilter filter_;
  Ref<GameObject> selected_;
};

}  // namespace cp::window
