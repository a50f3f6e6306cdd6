/*
 * Turns named moves between screens into engine scene loads and places the ad calls around them.
 * Each transition ends in load or loadAsync, while banner and interstitial requests go to
 * AdManager with the navigator's own Game. The navigator is found through a Registry held as a
 * Game service, and Instance, registered and awake all work on that one handle. Whichever of awake
 * and Instance fills the empty handle also keeps the object across scene loads, so later scenes
 * reach the same navigator.
 */
#include "flow/SceneManagerLocal.h"

#include "flow/AppPresence.h"
#include "flow/SceneNames.h"
#include "monetisation/AdManager.h"
#include "platform/engine/Engine.h"
#include "state/Game.h"

namespace cp {

SceneManagerLocal& SceneManagerLocal::Instance(Game& game) {
  Registry& registry = game.service<Registry>();
  if (SceneManagerLocal* nav = registry.Instance.get()) return *nav;
  game.log().write(
      "SceneManagerLocal: a transition was called with no navigator registered; the scene set-up "
      "is missing one, so one is made now");
  GameObject& object = game.engine().createObject("SceneManagerLocal");
  // If awake runs inside this call it finds the handle empty and claims it. If it runs later it
  // finds this navigator already registered, and its comparison with this leaves the object alone.
  SceneManagerLocal& nav = object.addComponent<SceneManagerLocal>();
  // During a scene build awake waits for the build to end; register now either way.
  registry.Instance = nav;
  // awake does this only when it fills the handle itself. Once the handle is set above, a later
  // awake skips it, so it has to be done here as well.
  game.engine().dontDestroyOnLoad(object);
  return nav;
}

Ref<SceneManagerLocal> SceneManagerLocal::registered(Game& game) {
  return game.service<Registry>().Instance;
}

// There are three cases: an empty handle is claimed, a handle to another navigator means this
// object goes, and a handle already set to this one, as Instance may leave it, needs nothing.
void SceneManagerLocal::awake() {
  Registry& registry = game().service<Registry>();
  if (!registry.Instance) {
    registry.Instance = *this;
    engine().dontDestroyOnLoad(gameObject());
  } else if (registry.Instance.get() != this) {
    // The whole object goes, not just this component, so anything else attached to it goes too.
    engine().destroy(gameObject());
  }
}

Game& SceneManagerLocal::game() const { return Game::of(*this); }

void SceneManagerLocal::load(std::string_view scene) { engine().loadScene(scene); }

SceneManagerLocal::LoadHandle SceneManagerLocal::loadAsync(std::string_view scene) {
  return engine().loadSceneAsync(scene);
}

void SceneManagerLocal::showBanner() { AdManager::ShowBannerAd(game()); }
void SceneManagerLocal::hideBanner() { AdManager::HideBannerAd(game()); }
void SceneManagerLocal::showInterstitial() { AdManager::ShowInterstitialAd(game()); }

void SceneManagerLocal::Intro2MainMenu() {
  showBanner();
  load(SceneNames::kMainMenu);
}

// Goes to the same scene as Intro2MainMenu but makes no banner call.
void SceneManagerLocal::Intro2MainMenuAd() { load(SceneNames::kMainMenu); }

// Forwards to the Ad variant, so both names are one move and a change there alters both.
void SceneManagerLocal::MainMenu2ModeSelection() { MainMenu2ModeSelectionAd(); }

void SceneManagerLocal::MainMenu2ModeSelectionAd() { load(SceneNames::kModeSelection); }

void SceneManagerLocal::MainMenu2LevelSelection() { load(SceneNames::kLevelSelection); }

void SceneManagerLocal::MainMenu2LevelSelectionAd() { load(SceneNames::kLevelSelection); }

void SceneManagerLocal::ModeSelection2MainMenu() { load(SceneNames::kMainMenu); }

void SceneManagerLocal::ModeSelection2LevelSelection() { load(SceneNames::kLevelSelection); }

void SceneManagerLocal::ModeSelection2ObjectSelection() { load(SceneNames::kObjectSelection); }

SceneManagerLocal::LoadHandle SceneManagerLocal::ModeSelection2ObjectSelectionAsync() {
  return loadAsync(SceneNames::kObjectSelection);
}

void SceneManagerLocal::LevelSelection2MainMenu() { load(SceneNames::kMainMenu); }

// The ad calls come before the load request, the reverse of GamePlay2MainMenu.
void SceneManagerLocal::LevelSelection2ModeSelection() {
  showBanner();
  showInterstitial();
  load(SceneNames::kModeSelection);
}

void SceneManagerLocal::LevelSelection2ObjectSelection() {
  showBanner();
  showInterstitial();
  load(SceneNames::kObjectSelection);
}

SceneManagerLocal::LoadHandle SceneManagerLocal::LevelSelection2ObjectSelectionAsync() {
  showBanner();
  showInterstitial();
  return loadAsync(SceneNames::kObjectSelection);
}

// Leaves the banner as it stands; the other moves into the mission hide it first.
void SceneManagerLocal::LevelSelection2GamePlay() { load(SceneNames::kGamePlay); }

void SceneManagerLocal::ObjectSelection2ModeSelection() { load(SceneNames::kModeSelection); }

void SceneManagerLocal::ObjectSelection2LevelSelection() { load(SceneNames::kLevelSelection); }

SceneManagerLocal::LoadHandle SceneManagerLocal::ObjectSelection2PlayerSelectionAsync() {
  return loadAsync(SceneNames::kPlayerSelection);
}

void SceneManagerLocal::ObjectSelection2GamePlay() {
  hideBanner();
  load(SceneNames::kGamePlay);
}

SceneManagerLocal::LoadHandle SceneManagerLocal::ObjectSelection2GamePlayAsync() {
  hideBanner();
  return loadAsync(SceneNames::kGamePlay);
}

SceneManagerLocal::LoadHandle SceneManagerLocal::PlayerSelection2ObjectSelectionAsync() {
  return loadAsync(SceneNames::kObjectSelection);
}

SceneManagerLocal::LoadHandle SceneManagerLocal::PlayerSelection2GamePlayAsync() {
  hideBanner();
  return loadAsync(SceneNames::kGamePlay);
}

// The one edge that asks for the scene first: the interstitial then covers the switch to the
// menu rather than the mission it interrupts.
void SceneManagerLocal::GamePlay2MainMenu() {
  load(SceneNames::kMainMenu);
  showBanner();
  showInterstitial();
}

void SceneManagerLocal::GamePlay2GamePlay() {
  hideBanner();
  load(SceneNames::kGamePlay);
}

SceneManagerLocal::LoadHandle SceneManagerLocal::GamePlay2GamePlayAsync() {
  hideBanner();
  return loadAsync(SceneNames::kGamePlay);
}

void SceneManagerLocal::GamePlay2GameOver() {
  showBanner();
  showInterstitial();
  load(SceneNames::kGameOver);
}

// Reaches the results screen with no ad calls; GamePlay2GameOver is the one that makes them.
void SceneManagerLocal::GamePlay2GameOverAd() { load(SceneNames::kGameOver); }

void SceneManagerLocal::GameOver2GamePlay() {
  hideBanner();
  load(SceneNames::kGamePlay);
}

SceneManagerLocal::LoadHandle SceneManagerLocal::GameOver2GamePlayAsync() {
  hideBanner();
  return loadAsync(SceneNames::kGamePlay);
}

void SceneManagerLocal::GameOver2ModeSelection() {
  showBanner();
  showInterstitial();
  load(SceneNames::kModeSelection);
}

void SceneManagerLocal::GameOver2LevelSelection() { load(SceneNames::kLevelSelection); }

void SceneManagerLocal::GameOver2ObjectSelection() { load(SceneNames::kObjectSelection); }

// Shows the banner without an interstitial, while GameOver2ObjectSelection makes neither call.
SceneManagerLocal::LoadHandle SceneManagerLocal::GameOver2ObjectSelectionAsync() {
  showBanner();
  return loadAsync(SceneNames::kObjectSelection);
}

void SceneManagerLocal::GameOver2MainMenu() {
  showBanner();
  showInterstitial();
  load(SceneNames::kMainMenu);
}

// Loads the store by name without setting BackFromStoreScene, so a return through StoreVisit::back
// uses whatever index was stored before.
void SceneManagerLocal::XXX2Store() { load(SceneNames::kStore); }

bool SceneManagerLocal::IsAppInstalled(const std::string& bundleID) {
  log("SML 05");
  return AppPresence::query(game(), bundleID);
}

}  // namespace cp
