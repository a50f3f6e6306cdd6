/*
 * Lays out the scene that follows a mission, with one canvas holding a failed panel, two cleared
 * panels, the reward lines, the star row, a rating dialog and a loading screen. The GameOver
 * component is created before them, because buttons are bound to its handlers as they are made,
 * and each finished piece is then stored in one of its fields. The result panels, the reward
 * screen, the stars and the rating dialog are switched off here, so which of them appears is left
 * to GameOver. Creation order matters too: later siblings are drawn over earlier ones.
 */
#include "mission/DestroyObject.h"
#include "mission/SelfDestroy.h"
#include "platform/ui/Image.h"
#include "results/GameOver.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SceneBuilders.h"
#include "state/Game.h"

namespace cp {

namespace {

using W = MenuWidgets;

constexpr float kClearedFlashSeconds = 0.2f;

// The ways onward shared by the panels, in a row along the panel's foot, centred on it.
void onwardButtons(Engine& engine, Transform& panel, GameOver& results, bool withNext,
                   bool withGun) {
  // Buttons are 190 wide, so a pitch of 210 leaves a gap of 20 between neighbours.
  constexpr float kPitch = 210.f;
  // Has to equal the number of place() calls made below, or the row is no longer centred. A new
  // button needs its share here as well.
  const int count = 3 + (withNext ? 1 : 0) + (withGun ? 1 : 0);
  // Centre of the leftmost button. With both options there are five, so x starts at -210 * 4 / 2 =
  // -420 and ends at 420. With four it runs from -315 to 315, with three from -210 to 210.
  float x = -kPitch * static_cast<float>(count - 1) * 0.5f;
  // Hands out the next slot and moves on, x being shared by reference. The buttons therefore stand
  // from left to right in the order of the calls, and an option left out takes no slot and leaves
  // no hole.
  auto place = [&x] {
    const float at = x;
    x += kPitch;
    return glm::vec2{at, -110.f};
  };
  W::button(engine, panel, "Restart", "Restart", place(), {190.f, 56.f})
      .onClick("onClickReStart", results, &GameOver::onClickReStart);
  if (withGun) {
    W::button(engine, panel, "SelectGun", "Change Gun", place(), {190.f, 56.f})
        .onClick("OnClickSelectGun", results, &GameOver::OnClickSelectGun);
  }
  W::button(engine, panel, "SelectLevel", "Levels", place(), {190.f, 56.f})
      .onClick("onClickSelectLevel", results, &GameOver::onClickSelectLevel);
  W::button(engine, panel, "MainMenu", "Main Menu", place(), {190.f, 56.f})
      .onClick("onClickMainMenu", results, &GameOver::onClickMainMenu);
  if (withNext) {
    W::button(engine, panel, "Next", "Next Level", place(), {190.f, 56.f})
        .onClick("onClickNext", results, &GameOver::onClickNext);
  }
}

// The moment a cleared panel comes up: a white flash over the screen for a fifth of a second
// and a burst behind the title for a second, each removing itself once it has played.
void clearedEffects(Engine& engine, Transform& panel) {
  // The offset of 170 undoes the position of the panel: both cleared panels stand at y = -170, so
  // the flash is centred on the canvas and its 1280 by 720 covers it. Moving a panel means
  // changing this offset too.
  GameObject& flash = W::node(engine, panel, "Flash", {0.f, 170.f}, {1280.f, 720.f});
  flash.addComponent<Image>(glm::vec4{1.f, 1.f, 1.f, 0.6f});
  flash.addComponent<DestroyObject>().Time = kClearedFlashSeconds;
  // Same height as the title of both cleared panels, y = 100, and wider than either title's box.
  GameObject& burst = W::node(engine, panel, "Burst", {0.f, 100.f}, {760.f, 140.f});
  burst.addComponent<Image>(glm::vec4{1.f, 0.85f, 0.2f, 0.5f}).sprite = "burst";
  burst.addComponent<SelfDestroy>();
}

}  // namespace

// Builds the whole scene in one call, without handing any work to build.step.
void buildGameOverScene(SceneBuild& build) {
  Engine& engine = build.engine();
  GameObject& canvas = W::canvas(engine);
  Transform& c = canvas.transform();
  // On an object of its own rather than on a panel, so that switching panels off leaves the
  // controller running.
  GameOver& results = engine.createObject("GameOver", &c).addComponent<GameOver>();
  results.buttonClick = W::clickSound(engine, c);
  results.stinger = engine.createObject("Stinger", &c).addComponent<AudioSource>();

  // Centred and 420 high, it reaches from -210 to 210 and so shares space with the reward screen,
  // which begins at 20. The two are not laid out to be shown together.
  GameObject& failed = W::panel(engine, c, "GameOverPanel", {0.f, 0.f}, {1000.f, 420.f});
  W::text(engine, failed.transform(), "Title", "MISSION FAILED", {0.f, 140.f}, theme::kBanner,
          {700.f, 60.f});
  results.levelFailedText = W::text(engine, failed.transform(), "LevelFailedText", "", {0.f, 50.f},
                                    theme::kHeading, {700.f, 50.f});
  // A failed level offers no next one, but does offer another gun: four buttons.
  onwardButtons(engine, failed.transform(), results, false, true);
  failed.setActive(false);
  results.gameOver = failed;

  // Below the reward lines and the stars.
  GameObject& cleared = W::panel(engine, c, "LevelClearPanel", {0.f, -170.f}, {1100.f, 320.f});
  // Before the title and the buttons, so that the flash and the burst do not end up in front of
  // them in the child order.
  clearedEffects(engine, cleared.transform());
  W::text(engine, cleared.transform(), "Title", "LEVEL CLEARED", {0.f, 100.f}, theme::kBanner,
          {700.f, 60.f});
  onwardButtons(engine, cleared.transform(), results, true, true);
  W::button(engine, cleared.transform(), "MoreGames", "More Games", {420.f, 100.f}, {190.f, 50.f})
      .onClick("onClickMoreGames", results, &GameOver::onClickMoreGames);
  cleared.setActive(false);
  results.levelClear = cleared;

  // After the last level there is no next one to offer.
  GameObject& allCleared =
      W::panel(engine, c, "AllLevelClearPanel", {0.f, -170.f}, {1100.f, 320.f});
  clearedEffects(engine, allCleared.transform());
  W::text(engine, allCleared.transform(), "Title", "ALL LEVELS CLEARED!", {0.f, 100.f}, 48,
          {800.f, 60.f});
  // Neither Next nor Change Gun here, which leaves Restart, Levels and Main Menu at -210, 0 and
  // 210.
  onwardButtons(engine, allCleared.transform(), results, false, false);
  W::button(engine, allCleared.transform(), "MoreGames", "More Games", {420.f, 100.f},
            {190.f, 50.f})
      .onClick("onClickMoreGames", results, &GameOver::onClickMoreGames);
  allCleared.setActive(false);
  results.allLevelClear = allCleared;

  // Fits between its neighbours: it spans 20 to 280, the cleared panels end at -170 + 160 = -10
  // below it, and the star row starts at 318 - 30 = 288 above it.
  GameObject& reward = W::panel(engine, c, "MissionRewardScreen", {0.f, 150.f}, {700.f, 260.f});
  Transform& r = reward.transform();
  // One reward row: label, optional formula, value. The formula is a pointer because the Mission
  // and Total rows have none and pass null; the value is always stored through its reference.
  // Object names are made from the label, so labels should differ.
  auto line = [&](const char* label, float y, Ref<Text>* formula, Ref<Text>& value) {
    W::text(engine, r, std::string(label) + "Label", label, {-220.f, y}, theme::kBody,
            {220.f, 36.f});
    if (formula) {
      *formula =
          W::text(engine, r, std::string(label) + "X", "", {20.f, y}, theme::kBody, {160.f, 36.f});
    }
    value = W::text(engine, r, std::string(label) + "Value", "", {230.f, y}, theme::kLead,
                    {160.f, 36.f});
  };
  line("Mission", 80.f, nullptr, results.winText);
  line("Kills", 30.f, &results.killsCountXText, results.killsCountText);
  line("Headshots", -20.f, &results.headshotXText, results.headshotText);
  // Sixty below the row before instead of fifty, which sets the sum a little apart.
  line("Total", -80.f, nullptr, results.totalText);
  reward.setActive(false);
  results.missionRewardScreen = reward;

  // Three empty frames, then one image per star a level can yield (one, and one per objective).
  // The first three stars fill the frames; more grow the row outwards, one side then the other.
  constexpr float kStarX[6] = {-60.f, 0.f, 60.f, 120.f, -120.f, 180.f};
  GameObject& stars = W::node(engine, c, "Stars", {0.f, 318.f}, {480.f, 60.f});
  for (int k = 0; k < 3; ++k) {
    W::node(engine, stars.transform(), "Frame" + std::to_string(k + 1), {kStarX[k], 0.f},
            {50.f, 50.f})
        .addComponent<Image>(theme::kStarBed)
        .sprite = "starPlace";
  }
  // Made after the frames, so stars 1 to 3 lie over them at the same x. Star 4 goes to 120, star 5
  // to -120 and star 6 to 180. The loop bound is the size of kStarX, so a seventh star needs both
  // changed.
  for (int k = 0; k < 6; ++k) {
    GameObject& star = W::node(engine, stars.transform(), "Star" + std::to_string(k + 1),
                               {kStarX[k], 0.f}, {50.f, 50.f});
    star.addComponent<Image>(theme::kStar).sprite = "star";
    star.setActive(false);
  }
  // GameOver is given the holder alone, so it has to reach the stars through it: children 0 to 2
  // are frames, 3 to 8 are stars. Keep that order and the names.
  results.stars = stars;

  GameObject& rate = W::dialog(engine, c, "RateUsScreen", {0.f, 0.f}, {700.f, 320.f});
  W::text(engine, rate.transform(), "Message", "Enjoying the game? Rate us!", {0.f, 90.f}, 32,
          {640.f, 50.f});
  W::button(engine, rate.transform(), "RateYes", "Rate Now", {-210.f, -80.f}, {190.f, 56.f})
      .onClick("onClickRateUsYes", results, &GameOver::onClickRateUsYes);
  Button& later =
      W::button(engine, rate.transform(), "RateLater", "Later", {0.f, -80.f}, {190.f, 56.f});
  later.onClick("onClickRateUsLater", results, &GameOver::onClickRateUsLater);
  // Backing out of the dialog counts as Later, not as agreeing to rate.
  later.role = Button::Role::Back;
  W::keepsFocus(rate);
  W::button(engine, rate.transform(), "Rate", "5 Stars", {210.f, -80.f}, {190.f, 56.f})
      .onClick("onClickRateUs", results, &GameOver::onClickRateUs);
  rate.setActive(false);
  results.rateUsScreen = rate;

  // Created after the panels and dialogs, so that it covers whichever of them is open.
  const W::Loading loading = W::loadingScreen(engine, c);
  results.loadingScreen = loading.screen;
  results.loadingBar = loading.bar;
  W::saveNotice(engine, c);
}

}  // namespace cp
