/*
 * Settles a finished mission and drives what the player can do next. start clears the tallies and
 * SetLevelStatus branches on gameState: a failure only shows its line, while a clear pays the
 * cash, stores the best stars and then either asks for a rating or runs the star animation. When
 * the rating panel is up, its buttons start the stars instead. The buttons that change scene share
 * the leaving_ flag, so just one of them takes effect. Mission facts come from the game's
 * constants; cash, stars and the rating counter live in its settings.
 */
#include "results/GameOver.h"

#include <cmath>
#include <string>

#include "flow/LiveLoadScene.h"
#include "flow/Platform.h"
#include "flow/SceneManagerLocal.h"
#include "flow/SceneNames.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "state/Balance.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

using GameState = GameConstantLocal::GameState;

// A reference that yields null is skipped, so a scene may leave out a label.
void setText(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.get()) t->text = value;
}
void setActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->setActive(active);
}

// Null means the state is not a failure; playStinger and SetLevelStatus both use that as their
// test.
const char* failureLine(GameState state) {
  switch (state) {
    case GameState::LevelFailed:
      return "YOU WERE KILLED.";
    case GameState::TimesUp:
      return "TIMES UP.";
    case GameState::AllyKilled:
      return "ALLY KILLED.";
    case GameState::CivilianKilled:
      return "Civilian Killed.";
    default:
      return nullptr;
  }
}

}  // namespace

int GameOver::missionReward(int levelNo) {
  constexpr int kPerLevel = 65;
  constexpr int kBase = 23;
  // The general rule would pay level 1 only 66; the first clear pays a full level's worth.
  if (levelNo == 1) return levelNo * kPerLevel + kBase;
  // Level 2 gives 2 / 1.5 * 65 = 86.67, floored to 86, plus 23: 109.
  const float scaled = static_cast<float>(levelNo) / 1.5f * static_cast<float>(kPerLevel);
  return static_cast<int>(std::floor(scaled)) + kBase;
}

void GameOver::click() {
  if (AudioSource* s = buttonClick.get()) s->play();
}

bool GameOver::beginLeaving() {
  if (leaving_) return false;
  leaving_ = true;
  return true;
}

void GameOver::start() {
  // The engine has no pointer lock for a menu to release: nothing to undo for step 1.
  Engine& engine = this->engine();
  menuSound = engine.find("MenuSound");
  if (GameObject* music = menuSound.get()) {
    if (auto* source = music->getComponent<AudioSource>()) source->play();
  }
  engine.setTimeScale(1.f);
  // Cleared before SetLevelStatus, which fills them in on a clear; after a failure they stay at
  // zero.
  winInt = 0;
  headshotInt = 0;
  totalInt = 0;
  starsEarned = 0;
  killsCountInt = 0;
  SetLevelStatus();
  playStinger();
}

// Picks the clip from the outcome; in a state that is neither a failure nor a clear it plays
// nothing.
void GameOver::playStinger() {
  AudioSource* s = stinger.get();
  if (!s) return;
  const GameState state = Game::of(*this).constants().gameState;
  if (failureLine(state)) {
    s->clip = clips::kMissionFailed.clip();
  } else if (state == GameState::LevelCleared) {
    s->clip = clips::kMissionCleared.clip();
  } else {
    return;
  }
  s->play();
}

void GameOver::SetLevelStatus() {
  const GameConstantLocal& k = Game::of(*this).constants();
  if (const char* line = failureLine(k.gameState)) {
    setText(levelFailedText, line);
    setActive(gameOver, true);
    return;
  }
  if (k.gameState != GameState::LevelCleared) return;
  setActive(k.LevelNo == k.MaxLevels ? allLevelClear : levelClear, true);
  updateScores();
  // The best stars are kept as soon as the results are known: the rating prompt may hold the
  // star animation, and a player who leaves from it must not lose the clear's stars.
  storeBestStars(countStars());
  setActive(missionRewardScreen, true);
  rateUsPopUp();
}

// Pays as well as displays: a call adds totalInt to the saved cash, so it must run once per
// result. Level 2 with 10 kills and 4 head shots gives 109 + 30 + 20 = 159.
void GameOver::updateScores() {
  Game& game = Game::of(*this);
  const GameConstantLocal& k = game.constants();
  winInt = missionReward(k.LevelNo);
  setText(winText, std::to_string(winInt));
  killsCountInt = saturatingMul(k.killsCount, kKillReward);
  setText(killsCountXText, std::to_string(k.killsCount) + " x " + std::to_string(kKillReward));
  setText(killsCountText, std::to_string(killsCountInt));
  headshotInt = saturatingMul(k.headshotCount, kHeadshotReward);
  setText(headshotXText, std::to_string(k.headshotCount) + " x " + std::to_string(kHeadshotReward));
  setText(headshotText, std::to_string(headshotInt));
  totalInt = saturatingAdd(saturatingAdd(winInt, headshotInt), killsCountInt);
  setText(totalText, std::to_string(totalInt));
  addToBalance(game.settings(), keys::kCurrentCash, totalInt);
}

// Counts clears through the stored number. From 0 the first clear stores 1 and the next shows the
// prompt; Later stores 3, so two clears step it to 2 and 1 and the third asks again. kRateUsNever
// is 4, above the range tested here, so the prompt stays away. Leaving without an answer keeps the
// 1, and the next clear asks again.
void GameOver::rateUsPopUp() {
  SettingsStore& settings = Game::of(*this).settings();
  int r = settings.get(keys::kRateUs);
  if (r < 0) {
    // Only a damaged save holds one; counting it down would never reach the prompt again.
    log("GameOver: stored RateUs " + std::to_string(r) + " is below 0; counted as never asked");
    r = 0;
  }
  if (r <= kRateUsAfterLater) {
    if (r == 0) {
      settings.set(keys::kRateUs, kRateUsAskNext);
    } else if (r == kRateUsAskNext) {
      // The stars wait for the prompt's answer.
      setActive(rateUsScreen, true);
      return;
    } else {
      settings.set(keys::kRateUs, r - 1);
    }
  }
  startStars();
}

void GameOver::startStars() {
  // Stars are for a cleared level only: a rating or more-games button pressed after a failure
  // must not store one.
  if (Game::of(*this).constants().gameState != GameState::LevelCleared) return;
  startRoutine(updateStars());
}

// Yields 1 to 6: the clear plus up to five goals. It does not look at gameState, so the caller has
// to know that the level was cleared.
int GameOver::starsFor(const GameConstantLocal& k) {
  int earned = 1;  // clearing the level is the first star
  if (k.HeadShotsRequired > 0 && k.headshotCount >= k.HeadShotsRequired) ++earned;
  // A requirement of zero switches the goal off. timeAtEnd must be at least the required figure:
  // with 30 required, 30 earns the star and 29 does not.
  if (k.CompleterInGivenTimeRequired > 0.f &&
      k.CompleterInGivenTimeRequired <= static_cast<float>(k.timeAtEnd)) {
    ++earned;
  }
  if (k.HealthMoreThen50Required && k.lifeAtEnd >= 50) ++earned;
  if (k.BreakPrisonLockRequired && k._prisonDoorUnlocked) ++earned;
  if (k.AllyHealthMoreThen50Required && k.allyLifeAtEnd >= 50) ++earned;
  return earned;
}

int GameOver::countStars() const { return starsFor(Game::of(*this).constants()); }

void GameOver::storeBestStars(int earned) {
  Game& game = Game::of(*this);
  const std::string name = keys::starsName(game.constants().LevelNo);
  const IntKey key = keys::kStars.named(name);
  SettingsStore& settings = game.settings();
  // A replay never lowers the best count.
  if (settings.get(key) < earned) settings.set(key, earned);
}

Routine GameOver::updateStars() {
  starsEarned = countStars();
  storeBestStars(starsEarned);

  const int shown = starsEarned;
  for (int i = 0; i < shown; ++i) {
    co_await waitSeconds(kStarInterval);
    GameObject* holder = stars.get();
    if (!holder) co_return;
    const int child = i + kFirstEarnedStarChild;
    if (child >= holder->transform().childCount()) {
      log("GameOver: the star display has no image for star " + std::to_string(i + 1));
      co_return;
    }
    holder->transform().child(child).gameObject().setActive(true);
  }
}

void GameOver::openRatingPage() {
  Platform& platform = Game::of(*this).service<Platform>();
  platform.openAddress(platform.settings().ownStorePage());
}

void GameOver::onClickNext() {
  click();
  if (!beginLeaving()) return;
  Game& game = Game::of(*this);
  // No upper bound here: the last level's panel offers no next button.
  game.constants().LevelNo += 1;
  auto load = engine().loadSceneAsync(SceneNames::kNextLevelIndex);
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void GameOver::onClickReStart() {
  click();
  LoadPreviousScene();
}

// Called by onClickReStart after the click sound; the leaving check sits here, so a direct call is
// held to it too.
void GameOver::LoadPreviousScene() {
  if (!beginLeaving()) return;
  auto load = SceneManagerLocal::Instance(Game::of(*this)).GameOver2GamePlayAsync();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void GameOver::OnClickSelectGun() {
  click();
  if (!beginLeaving()) return;
  auto load = SceneManagerLocal::Instance(Game::of(*this)).GameOver2ObjectSelectionAsync();
  startRoutine(LiveLoadScene(load, loadingScreen, loadingBar));
}

void GameOver::onClickSelectLevel() {
  click();
  if (!beginLeaving()) return;
  SceneManagerLocal::Instance(Game::of(*this)).GameOver2LevelSelection();
}

void GameOver::onClickMainMenu() {
  click();
  if (!beginLeaving()) return;
  SceneManagerLocal::Instance(Game::of(*this)).GameOver2MainMenu();
}

void GameOver::onClickMoreGames() {
  click();
  startStars();
  Platform& platform = Game::of(*this).service<Platform>();
  platform.openAddress(platform.settings().publisherPageUrl);
}

void GameOver::onClickRateUsYes() {
  click();
  setActive(rateUsScreen, false);
  startStars();
  Game::of(*this).settings().set(keys::kRateUs, kRateUsNever);
  // The page opens 1.5 seconds later, when the choice is already stored, so the answer counts even
  // if the player leaves before then.
  invoke(&GameOver::openRatingPage, kRateYesDelay);
}

void GameOver::onClickRateUsLater() {
  click();
  // Written over the 1 that brought the prompt up, which would otherwise bring it back at the next
  // clear.
  Game::of(*this).settings().set(keys::kRateUs, kRateUsAfterLater);
  startStars();
  setActive(rateUsScreen, false);
}

void GameOver::onClickRateUs() {
  click();
  Game::of(*this).settings().set(keys::kRateUs, kRateUsNever);
  startStars();
  invoke(&GameOver::openRatingPage, kRateButtonDelay);
}

}  // namespace cp
