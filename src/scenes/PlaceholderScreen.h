#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LoadOperation.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace cp {

class Engine;

// Stands in for a screen whose real controller is not written yet: a "Canvas" with a title,
// buttons onward so the flow can be walked, and a hidden loading screen driven by
// LiveLoadScene like the real controllers' ones.
class PlaceholderScreen : public Behaviour {
 public:
  using LoadHandle = std::shared_ptr<const LoadOperation>;

  Ref<GameObject> loadingScreen;
  Ref<Image> loadingBar;

  // Builds the canvas with its title and loading screen and puts the controller on it.
  static PlaceholderScreen& create(Engine& engine, const std::string& title);

  // A button named `name` whose press calls `press`, bound under `handler` for the script
  // driver.
  Button& addButton(const std::string& name, const std::string& handler,
                    std::function<void()> press);
  // A button that starts an asynchronous load and shows the loading screen over it.
  Button& addLoadButton(const std::string& name, const std::string& handler,
                        std::function<LoadHandle()> startLoad);

  void followLoad(LoadHandle load);

 private:
  int buttons_ = 0;
};

}  // namespace cp
