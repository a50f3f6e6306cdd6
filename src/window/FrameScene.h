#pragma once

#include <vector>

namespace cp {
class Button;
class Engine;
class GameObject;
}  // namespace cp

namespace cp::window {

// What the window finds in the scene, gathered in one walk of its active objects in scene order
// (roots in creation order, each depth first): the canvas widgets it draws and hit-tests, the
// buttons its keys press by role, what the 3D view draws, and what the overlays point at. Every
// part of the window reads these lists instead of walking the tree itself. They hold the objects
// of the moment: gathered anew for each drawn frame and before an event is hit-tested, and never
// read after the game has stepped (a step may destroy what they point at). Their room is kept
// from frame to frame, so a frame allocates nothing once they have grown to the scene's size.
struct FrameScene {
  std::vector<GameObject*> widgets;  // with a RectTransform
  std::vector<Button*> buttons;
  std::vector<GameObject*> world;     // with a Shape, a Projectile or a Grenade
  std::vector<GameObject*> markers;   // with an EnemyMarker
  std::vector<GameObject*> throwers;  // with a PlayerController

  void gather(Engine& engine);
};

}  // namespace cp::window
