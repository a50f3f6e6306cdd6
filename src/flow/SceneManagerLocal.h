#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/LoadOperation.h"
#include "platform/engine/Ref.h"

namespace cp {

class Game;

// The one persistent scene navigator. Every scene change a controller makes goes through one
// of these transitions, named after the scene left and the scene entered; some show or hide the
// banner and show an interstitial on the way. The `Async` ones hand back the load operation so
// the caller can run LiveLoadScene on it.
//
// The first navigator to become active is registered as the Game's Instance and survives scene
// loads; any later one destroys its own object.
class SceneManagerLocal : public Behaviour {
 public:
  using LoadHandle = std::shared_ptr<const LoadOperation>;

  // The registered navigator. A controller reaching for it before any navigator woke is a scene
  // set-up fault: rather than crash, one is made on the spot and the fault goes to the log.
  static SceneManagerLocal& Instance(Game& game);
  // The registered navigator, or an empty handle; makes nothing.
  static Ref<SceneManagerLocal> registered(Game& game);

  void awake() override;

  void Intro2MainMenu();
  void Intro2MainMenuAd();
  void MainMenu2ModeSelection();
  void MainMenu2ModeSelectionAd();
  void MainMenu2LevelSelection();
  void MainMenu2LevelSelectionAd();
  void ModeSelection2MainMenu();
  void ModeSelection2LevelSelection();
  void ModeSelection2ObjectSelection();
  LoadHandle ModeSelection2ObjectSelectionAsync();
  void LevelSelection2MainMenu();
  void LevelSelection2ModeSelection();
  void LevelSelection2ObjectSelection();
  LoadHandle LevelSelection2ObjectSelectionAsync();
  void LevelSelection2GamePlay();
  void ObjectSelection2ModeSelection();
  void ObjectSelection2LevelSelection();
  LoadHandle ObjectSelection2PlayerSelectionAsync();
  void ObjectSelection2GamePlay();
  LoadHandle ObjectSelection2GamePlayAsync();
  LoadHandle PlayerSelection2ObjectSelectionAsync();
  LoadHandle PlayerSelection2GamePlayAsync();
  void GamePlay2MainMenu();
  void GamePlay2GamePlay();
  LoadHandle GamePlay2GamePlayAsync();
  void GamePlay2GameOver();
  void GamePlay2GameOverAd();
  void GameOver2GamePlay();
  LoadHandle GameOver2GamePlayAsync();
  void GameOver2ModeSelection();
  void GameOver2LevelSelection();
  void GameOver2ObjectSelection();
  LoadHandle GameOver2ObjectSelectionAsync();
  void GameOver2MainMenu();
  void XXX2Store();

  // Whether an app with this package id can be launched here.
  bool IsAppInstalled(const std::string& bundleID);

  struct Registry {
    Ref<SceneManagerLocal> Instance;
  };

 private:
  Game& game() const;
  void load(std::string_view scene);
  LoadHandle loadAsync(std::string_view scene);
  void showBanner();
  void hideBanner();
  void showInterstitial();
};

}  // namespace cp
