/*
 * Gives the menu tests a whole Game to drive without a window: MenuGame builds it on a save
 * folder, registers the scenes and steps the engine at a fixed 60 frames a second. Tests usually
 * seed settings(), call open(), press handlers with click() and then look objects up by the end of
 * their path. Time moves only through frames() and seconds(), or through a pilot working on the
 * same game, so timings come out the same on each run.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "flow/BuildSettings.h"
#include "flow/Platform.h"
#include "menus/MenuPilot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TreeWalk.h"
#include "platform/ui/Pressable.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "support/TempDir.h"

namespace cp::test {

constexpr float kMenuFrame = 1.f / 60.f;

// A non-empty COVERPOINT_DATA wins. Otherwise the folder is found from this header's own path:
// three parents up from tests/menus/MenuTestSupport.h is the root that holds data.
inline std::filesystem::path menuContentDir() {
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

// A Game on the real scene list with a save folder of its own (or a given one, to restart on
// the same save), headless ads that fill at once.
class MenuGame {
 public:
  MenuGame() : MenuGame(std::nullopt) {}
  // The explicit optional selects the private constructor; passing the bare path would make this
  // one delegate to itself.
  explicit MenuGame(const std::filesystem::path& saveDir) : MenuGame(std::optional(saveDir)) {}

  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  SettingsStore& settings() { return game_->settings(); }
  GameConstantLocal& k() { return game_->constants(); }
  Log& log() { return game_->log(); }
  const std::filesystem::path& saveDir() const { return saveDir_; }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(kMenuFrame);
  }
  // Adding a half rounds to the nearest frame, so a division that lands just under a whole number
  // does not lose one: 0.25 seconds gives 15 frames.
  void seconds(float s) { frames(static_cast<int>(s / kMenuFrame + 0.5f)); }

  // The intro once (it makes the navigator and the ad facade), then `scene`, started.
  void open(std::string_view scene) {
    if (!introDone_) {
      engine().loadScene(0);
      frames(1);
      introDone_ = true;
    }
    engine().loadScene(scene);
    frames(1);
  }

  bool click(std::string_view handler, std::optional<int> arg = {}) {
    return MenuPilot::press(game(), handler, arg);
  }
  bool pressable(std::string_view handler, std::optional<int> arg = {}) {
    return findPressable(game().engine(), handler, arg) != nullptr;
  }

  // The object whose path ends with `suffix`, active or not; null when none.
  GameObject* find(std::string_view suffix) {
    GameObject* found = nullptr;
    forEachObject(engine(), [&](GameObject& o) {
      const std::string path = o.path();
      // The match must start at a path segment: "Message" finds "SaveNotice/Message" but "age"
      // does not. The length test comes first because the unsigned subtraction would wrap for a
      // shorter path.
      if (path.size() >= suffix.size() &&
          path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/')) {
        found = &o;
      }
      return found != nullptr;
    });
    return found;
  }
  // Throws with the name when nothing matches, so a false from active() means the object exists
  // and is hidden, not that the name is wrong.
  GameObject& object(std::string_view suffix) {
    GameObject* o = find(suffix);
    if (!o) throw std::runtime_error("no object " + std::string(suffix));
    return *o;
  }
  std::string text(std::string_view suffix) { return object(suffix).getComponent<Text>()->text; }
  bool active(std::string_view suffix) { return object(suffix).activeInHierarchy(); }

  template <class T>
  T& controller() {
    for (GameObject* root : engine().roots()) {
      if (T* t = root->getComponentInChildren<T>(true)) return *t;
    }
    throw std::runtime_error("no controller in the scene");
  }

 private:
  explicit MenuGame(std::optional<std::filesystem::path> saveDir) {
    if (!saveDir) {
      own_ = std::make_unique<TempDir>();
      saveDir = own_->path();
    }
    saveDir_ = *saveDir;
    GameOptions options;
    options.dataDir = saveDir_;
    options.contentDir = menuContentDir();
    game_ = std::make_unique<Game>(options);
    BuildSettings s = BuildSettings::defaults();
    s.adLoadSeconds = 0.1;
    game_->service<Platform>().useSettings(std::move(s));
    registerScenes(*game_);
  }

  // Members are destroyed in reverse order, so the game goes before the temporary folder it saves
  // into. Keep own_ above game_.
  std::unique_ptr<TempDir> own_;
  std::filesystem::path saveDir_;
  std::unique_ptr<Game> game_;
  bool introDone_ = false;
};

}  // namespace cp::test
