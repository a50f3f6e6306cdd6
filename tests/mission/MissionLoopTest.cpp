/*
 * Plays the mission scene frame by frame and checks the clock, the order of waves, kill counts,
 * end states, unlocking, revival and the closing kill shot. Each test builds a fresh MissionGame,
 * writes any settings it needs before the level loads, then acts through GamePlay or Deal and
 * reads the result from the shared game state. Game time moves only when frames are stepped, so
 * delays are pinned from both sides, as with 1.9 and then 0.2 seconds around a 2 second wait. An
 * outcome appears in gameState first, and the GameOver scene follows about 2 seconds later.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MissionTestFixture.h"
#include "mission/CharacterHealthBar.h"
#include "mission/PlayerAutoMovement.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "platform/ui/Animator.h"

namespace cp {
namespace {

using GameState = GameConstantLocal::GameState;
using test::MissionGame;

// Compared exactly with the text's colour, so the warning has to set these very values, alpha
// included. The one-argument form of kWhite fills all four components.
const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};
const glm::vec4 kWhite{1.f};

// Runs one frame with no time passing, so the loop shows the timer for exactly this value.
void showTimerAt(MissionGame& m, float seconds) {
  // The value goes in before the step, because the step is what refreshes the text and the
  // warning.
  m.gamePlay().setTimeLeft(seconds);
  m.engine().step(0.f);
}

TEST(MissionTimer, TurnsRedAtThirtySecondsAndNotBefore) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  GameObject& timer = gp.timeText->gameObject();
  // 30.01 and 30 sit on either side of the threshold, which shows that the limit itself already
  // counts as low time.
  showTimerAt(m, 30.01f);
  EXPECT_EQ(gp.timeText->color, kWhite);
  EXPECT_FALSE(timer.getComponent<Animator>()->enabled());
  EXPECT_FALSE(timer.getComponent<AudioSource>()->isPlaying());
  EXPECT_FALSE(gp.watchVideoForTimeButton->activeSelf());
  showTimerAt(m, 30.f);
  EXPECT_EQ(gp.timeText->color, kRed);
  EXPECT_TRUE(timer.getComponent<Animator>()->enabled());
  EXPECT_TRUE(timer.getComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(gp.watchVideoForTimeButton->activeSelf());
  EXPECT_EQ(gp.timeText->text, "00:30");

  // Extra time: 120 seconds set (not added), the warning off, the button gone.
  gp.AdRewardedVideoTime();
  // Checked with no frame in between: the call itself sets the time and takes the warning down,
  // rather than leaving that to the next pass of the loop.
  EXPECT_FLOAT_EQ(gp.timeLeft(), 120.f);
  EXPECT_EQ(gp.timeText->color, kWhite);
  EXPECT_FALSE(timer.getComponent<Animator>()->enabled());
  EXPECT_FALSE(timer.getComponent<AudioSource>()->isPlaying());
  EXPECT_FALSE(gp.watchVideoForTimeButton->activeSelf());
  // A step of zero length redraws the text without taking anything from the 120 seconds.
  m.engine().step(0.f);
  EXPECT_EQ(gp.timeText->text, "02:00");
}

TEST(MissionTimer, ShowsWholeMinutesAndSeconds) {
  MissionGame m;
  m.start(1);
  // Fractions are dropped, not rounded: 125.4 gives 125 whole seconds, 2 * 60 + 5, so "02:05",
  // while 59.99 stays at "00:59". The values just under a whole second would expose rounding up.
  const std::pair<float, const char*> cases[] = {
      {125.4f, "02:05"}, {60.5f, "01:00"}, {59.99f, "00:59"}, {59.f, "00:59"},
      {58.99f, "00:58"}, {0.5f, "00:00"},  {600.f, "10:00"},
  };
  for (const auto& [seconds, text] : cases) {
    showTimerAt(m, seconds);
    EXPECT_EQ(m.gamePlay().timeText->text, text) << seconds;
  }
}

TEST(MissionTimer, RunningOutEndsAsTimesUpAndKeepsTheLastText) {
  MissionGame m;
  m.start(1);
  showTimerAt(m, 1.2f);
  EXPECT_EQ(m.gamePlay().timeText->text, "00:01");
  // 1.3 seconds is 78 frames and the clock held 72 frames' worth, so the time has run out a few
  // frames before the checks. The text must stop at zero and not go on into negative time.
  m.seconds(1.3f);
  EXPECT_TRUE(m.state()._timeUP);
  EXPECT_EQ(m.state().gameState, GameState::TimesUp);
  EXPECT_EQ(m.gamePlay().timeText->text, "00:00");
  EXPECT_TRUE(m.gamePlay().ended());
  m.seconds(2.1f);
  EXPECT_EQ(m.engine().activeSceneName(), "GameOver");
}

TEST(MissionProgression, AThreeStepLevelSendsItsWavesInOrder) {
  MissionGame m;
  // Uses load() and not start(), so the first wave can be seen waiting while the objective panel
  // is still up.
  m.load(7);
  TargetObjective& objective = m.objective();
  ASSERT_EQ(objective.stepCount(), 3);
  GamePlay& gp = m.gamePlay();
  // Cover groups are indexed from zero, so level 7 uses child 6.
  const Transform& covers = gp.coverManager->transform().child(6);
  ASSERT_NE(objective.levelMarkers(), nullptr);
  const Transform& markers = objective.levelMarkers()->transform();
  EXPECT_FALSE(objective.wave(0)->activeSelf());
  gp.OnClickObjectivePanelOk();
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  EXPECT_FALSE(gp.ObjectivePanel->activeSelf());
  EXPECT_TRUE(objective.wave(0)->activeSelf());
  EXPECT_FALSE(objective.wave(1)->activeSelf());
  EXPECT_TRUE(covers.child(0).gameObject().activeSelf());
  EXPECT_TRUE(markers.child(0).gameObject().activeSelf());
  EXPECT_EQ(objective.target.get(), &markers.child(0).gameObject());
  // The count stays at 0 through the earlier waves and takes a real value only when the final wave
  // arrives.
  EXPECT_EQ(m.state().lastEnemyCount, 0);

  m.killWave(0);
  // 114 frames, just short of the 2 second delay; the 0.2 seconds further down carry it past.
  // Together they catch a wave that is sent too early as well as one sent too late.
  m.seconds(1.9f);
  EXPECT_EQ(objective.childCount(), 1) << "the dead stay in their wave for 2 seconds";
  EXPECT_EQ(m.state().lastEnemyCount, 0);
  m.seconds(0.2f);
  // childCount() is the number of waves sent so far, so it rises by one as each new wave comes in.
  EXPECT_EQ(objective.childCount(), 2);
  EXPECT_TRUE(objective.wave(1)->activeSelf());
  EXPECT_TRUE(objective.wave(0)->activeSelf()) << "an emptied wave stays active";
  EXPECT_FALSE(covers.child(0).gameObject().activeSelf());
  EXPECT_FALSE(markers.child(0).gameObject().activeSelf());
  EXPECT_TRUE(covers.child(1).gameObject().activeSelf());
  EXPECT_EQ(m.state().lastEnemyCount, 0);

  m.killWave(1);
  m.seconds(2.1f);
  EXPECT_EQ(objective.childCount(), 3);
  // Taken before anyone in the wave is killed, since wave() lists only those still parented to it
  // and shrinks as the dead are removed.
  const int finalWave = static_cast<int>(m.wave(2).size());
  EXPECT_EQ(m.state().lastEnemyCount, finalWave);
  m.kill(*m.wave(2)[0]);
  // The count follows removal from the wave, not the moment of death, hence the wait before it is
  // expected to drop by one.
  m.seconds(2.1f);
  EXPECT_EQ(m.state().lastEnemyCount, finalWave - 1);
  EXPECT_FALSE(m.state()._levelCleared);

  m.killWave(2);
  // Long enough for the wave to empty and the level to be cleared, but short of the results scene,
  // so GamePlay is still the active scene below.
  m.seconds(2.05f);
  EXPECT_EQ(m.state().lastEnemyCount, 0);
  EXPECT_TRUE(m.state()._levelCleared);
  EXPECT_EQ(m.state().gameState, GameState::LevelCleared);
  EXPECT_EQ(m.engine().activeSceneName(), "GamePlay");
  m.seconds(2.1f);
  EXPECT_EQ(m.engine().activeSceneName(), "GameOver");
}

TEST(MissionProgression, LastEnemyCountNeverGoesBelowZero) {
  MissionGame m;
  m.start(1);
  m.killWave(0);
  m.seconds(2.1f);
  ASSERT_EQ(m.objective().childCount(), 2);
  // Forces the count to 0 while the final wave still stands. Each removal would then take it below
  // zero if it were not held there.
  m.state().lastEnemyCount = 0;
  m.killWave(1);
  m.seconds(2.05f);
  EXPECT_EQ(m.state().lastEnemyCount, 0);
}

TEST(MissionKills, HeadAndBodyKillsAreCountedOnceEach) {
  MissionGame m;
  m.start(4);
  // Kept from before the kills: a later call to wave() would leave out those already removed, and
  // the indices would shift.
  std::vector<GameObject*> wave = m.wave(0);
  ASSERT_GE(wave.size(), 2u);
  GamePlay& gp = m.gamePlay();
  // A head kill adds one child to the canvas and a body kill adds none, so the child count tells
  // whether a banner was shown.
  const int bannersBefore = gp.canvasObject->transform().childCount();
  m.kill(*wave[0], /*head=*/true);
  EXPECT_EQ(m.state().killsCount, 1);
  EXPECT_EQ(m.state().headshotCount, 1);
  // This text shows kills made, not enemies left.
  EXPECT_EQ(gp.enemyCount->text, "1");
  EXPECT_EQ(gp.canvasObject->transform().childCount(), bannersBefore + 1);
  m.kill(*wave[1], /*head=*/false);
  EXPECT_EQ(m.state().killsCount, 2);
  EXPECT_EQ(m.state().headshotCount, 1);
  EXPECT_EQ(gp.canvasObject->transform().childCount(), bannersBefore + 1);
  // A hit on a body already down counts nothing more.
  m.kill(*wave[1], true);
  m.health(*wave[0]).Deal(50.f, true);
  EXPECT_EQ(m.state().killsCount, 2);
  EXPECT_EQ(m.state().headshotCount, 1);
  // The dead leave their wave after 2 seconds and the scene after 4.
  Ref<GameObject> dead(wave[0]);
  m.seconds(2.1f);
  EXPECT_EQ(dead->transform().parent(), nullptr);
  m.seconds(2.f);
  // The Ref turns false once its object is gone. The raw pointer in wave[0] can't tell, so it must
  // not be used from here on.
  EXPECT_FALSE(dead);
}

TEST(MissionKills, AHitBelowLethalOnlyHurts) {
  MissionGame m;
  m.start(1);
  GameObject& enemy = *m.wave(0)[0];
  CharacterHealth& h = m.health(enemy);
  // A head hit gets no extra damage from Deal: a quarter of the maximum is taken and three
  // quarters remain.
  h.Deal(h.maxHealth * 0.25f, true);
  EXPECT_FLOAT_EQ(h.health, h.maxHealth * 0.75f);
  EXPECT_EQ(m.state().killsCount, 0);
}

// A set of end flags and the outcome they must give. Rows are filled by position, so reordering
// the members changes the meaning of every initialiser, including those in the revival test
// further down.
struct FlagCase {
  const char* name;
  bool timeUp, player, ally, cleared, civilian;
  GameState expected;
};

class MissionEndFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(MissionEndFlags, TheFirstFlagInOrderDecides) {
  const FlagCase& c = GetParam();
  MissionGame m;
  m.start(1);
  GameConstantLocal& s = m.state();
  // The flags are written by hand and GameChecker is called directly, with no frame stepped, so
  // nothing but the order of its checks decides the result.
  s._timeUP = c.timeUp;
  s._playerKilled = c.player;
  s._allyKilled = c.ally;
  s._levelCleared = c.cleared;
  s._civilianKilled = c.civilian;
  m.gamePlay().GameChecker();
  EXPECT_EQ(s.gameState, c.expected);
  EXPECT_EQ(m.gamePlay().ended(), c.expected != GameState::none);
}

// From TimeBeatsAll on, each row clears the leading flag of the row before and keeps the rest set.
// Together the rows fix the whole order: time, player, ally, cleared, civilian. The name must be
// unique and made of letters and digits, as it becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Order, MissionEndFlags,
    ::testing::Values(
        FlagCase{"None", false, false, false, false, false, GameState::none},
        FlagCase{"TimeBeatsAll", true, true, true, true, true, GameState::TimesUp},
        FlagCase{"PlayerBeatsAlly", false, true, true, true, true, GameState::LevelFailed},
        FlagCase{"AllyBeatsCleared", false, false, true, true, true, GameState::AllyKilled},
        FlagCase{"ClearedBeatsCivilian", false, false, false, true, true, GameState::LevelCleared},
        FlagCase{"Civilian", false, false, false, false, true, GameState::CivilianKilled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissionEnd, TimeRunningOutInTheFrameTheLastWaveFallsIsTimesUp) {
  MissionGame m;
  m.start(1);
  m.killWave(0);
  m.seconds(2.1f);
  m.killWave(1);
  // The final wave empties 2 seconds after its deaths; the time runs out in that same frame.
  m.seconds(1.98f);
  EXPECT_FALSE(m.state()._levelCleared);
  // A frame is about 0.0167 seconds, so 0.005 is used up in the very next one. 1.98 seconds
  // rounded to 119 frames, which makes that the 120th since the deaths, exactly 2 seconds.
  m.gamePlay().setTimeLeft(0.005f);
  m.seconds(0.1f);
  EXPECT_TRUE(m.state()._levelCleared);
  EXPECT_EQ(m.state().gameState, GameState::TimesUp);
  EXPECT_EQ(m.settings().getInt("UnlockLevel", 0), 0);
}

struct UnlockCase {
  int level;
  int unlocked;
  int expected;
};

class MissionUnlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(MissionUnlock, AWinOpensTheNextLevelOnlyWhenItWasTheNewest) {
  const UnlockCase& c = GetParam();
  MissionGame m;
  // Stored before the level starts, as progress carried over from earlier play.
  m.settings().setInt("UnlockLevel", c.unlocked);
  m.start(c.level);
  m.gamePlay().setTimeLeft(42.9f);
  m.state()._levelCleared = true;
  m.frames(1);
  EXPECT_EQ(m.state().gameState, GameState::LevelCleared);
  // The frame that notices the win still takes its own 1/60 second from the clock.
  EXPECT_FLOAT_EQ(m.gamePlay().timeLeft(), 42.9f - test::kMissionFrame);
  m.seconds(2.05f);
  EXPECT_EQ(m.settings().getInt("UnlockLevel", 0), c.expected);
  // 42.9 less one frame is about 42.88, so 42. It also shows that the wait after the win is not
  // charged: taking off another 2.05 seconds would leave 40.
  EXPECT_EQ(m.state().timeAtEnd, 42) << "whole seconds left, rounded down";
  m.frames(2);
  EXPECT_EQ(m.engine().activeSceneName(), "GameOver");
}

// The stored value rises only when the level won is one above it. With 4 stored, winning level 5
// gives 5, while replaying 3 or jumping ahead to 6 leaves 4.
INSTANTIATE_TEST_SUITE_P(Cases, MissionUnlock,
                         ::testing::Values(UnlockCase{5, 4, 5}, UnlockCase{3, 4, 4},
                                           UnlockCase{1, 0, 1}, UnlockCase{6, 4, 4}));

TEST(MissionEnd, ACivilianDeathFailsWithoutUnlocking) {
  MissionGame m;
  m.settings().setInt("UnlockLevel", 4);
  m.start(5);
  GameObject* civilian = m.engine().find("Civilian_05_0");
  ASSERT_NE(civilian, nullptr);
  m.kill(*civilian);
  m.frames(1);
  EXPECT_EQ(m.state().gameState, GameState::CivilianKilled);
  m.seconds(2.1f);
  EXPECT_EQ(m.settings().getInt("UnlockLevel", 0), 4);
  // Time was still on the clock, or the outcome would have been TimesUp, yet a failed mission
  // reports 0.
  EXPECT_EQ(m.state().timeAtEnd, 0);
  EXPECT_EQ(m.engine().activeSceneName(), "GameOver");
}

TEST(MissionEnd, AnAllysDeathEndsTheSniperLevel) {
  MissionGame m;
  // The choice must be stored before the level starts, as it decides which ally comes in: 2 brings
  // Ally_03_2 and leaves Ally_03_0 out.
  m.settings().setInt("SelectedPlayed", 2);
  m.start(3);
  m.frames(2);
  GameObject* ally = m.engine().find("Ally_03_2");
  ASSERT_NE(ally, nullptr) << "the ally matching the chosen character comes in";
  EXPECT_EQ(m.engine().find("Ally_03_0"), nullptr);
  m.kill(*ally);
  m.frames(1);
  EXPECT_EQ(m.state().gameState, GameState::AllyKilled);
}

TEST(MissionRevival, AcceptedRevivalPutsThePlayerBackInTheFight) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  m.kill(*gp.player);
  EXPECT_TRUE(m.log().contains("Player Killed"));
  // The kill itself only logs the death. The offer comes from the next frame's check.
  m.frames(1);
  EXPECT_TRUE(gp.rewardScreen->activeSelf());
  EXPECT_EQ(m.engine().timeScale(), 0.f);
  EXPECT_TRUE(gp.ended());
  EXPECT_FALSE(gp.crosshair->enabled());
  // While the offer is open the mission counts as ended but has no outcome yet, so ended() and
  // gameState must be read separately.
  EXPECT_EQ(m.state().gameState, GameState::none);
  // Under the offer the HUD's bar shows him down, not his last health before the shot.
  auto* bar = dynamic_cast<CharacterHealthBar*>(gp.healthBar.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->playerHealthPercentage->text, "00%");
  EXPECT_FLOAT_EQ(bar->fill->fillAmount, 0.f);
  EXPECT_TRUE(bar->fill->enabled());

  gp.GiveReward();
  m.frames(1);
  EXPECT_EQ(bar->playerHealthPercentage->text, "100%");
  EXPECT_FALSE(gp.rewardScreen->activeSelf());
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  EXPECT_FALSE(gp.ended());
  EXPECT_TRUE(gp.crosshair->enabled());
  EXPECT_FLOAT_EQ(gp.playerHealth()->health, gp.playerHealth()->maxHealth);
  EXPECT_TRUE(gp.motor()->isAlive());
  // Longer than the 2 second wait before GameOver, so an ending that was merely hidden and not
  // called off would show up here.
  m.seconds(3.f);
  EXPECT_EQ(m.state().gameState, GameState::none);
  EXPECT_EQ(m.engine().activeSceneName(), "GamePlay");

  // There is one revival a mission: the second death ends it.
  m.kill(*gp.player);
  m.frames(1);
  EXPECT_EQ(m.state().gameState, GameState::LevelFailed);
  EXPECT_FALSE(gp.rewardScreen->activeSelf());
}

// The offer stands only for a death that alone ends the mission; with another end flag in the
// same check the usual order decides, with no offer.
TEST(MissionRevival, ADeathAmongOtherEndsIsNotOfferedARevival) {
  const FlagCase cases[] = {
      {"WithTimeUp", true, true, false, false, false, GameState::TimesUp},
      {"WithAlly", false, true, true, false, false, GameState::LevelFailed},
      {"WithCleared", false, true, false, true, false, GameState::LevelFailed},
      {"WithCivilian", false, true, false, false, true, GameState::LevelFailed},
  };
  // A new game for each row, since every row plays its mission to the end. The player is killed
  // for real each time, so the row's player column is not read.
  for (const FlagCase& c : cases) {
    MissionGame m;
    m.start(1);
    GameConstantLocal& s = m.state();
    m.kill(*m.gamePlay().player);
    s._allyKilled = c.ally;
    s._levelCleared = c.cleared;
    s._civilianKilled = c.civilian;
    // Time runs out through the clock and not through the flag, so the loop has to find both ends
    // in the same check.
    if (c.timeUp) m.gamePlay().setTimeLeft(0.f);
    m.frames(1);
    EXPECT_FALSE(m.gamePlay().rewardScreen->activeSelf()) << c.name;
    EXPECT_EQ(s.gameState, c.expected) << c.name;
    m.seconds(2.1f);
    EXPECT_EQ(m.engine().activeSceneName(), "GameOver") << c.name;
  }
}

TEST(MissionRevival, ATimeUpInTheFrameOfTheDeathEndsAsTimesUp) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  gp.setTimeLeft(0.005f);
  m.kill(*gp.player);
  m.frames(1);
  EXPECT_FALSE(gp.rewardScreen->activeSelf());
  EXPECT_EQ(m.state().gameState, GameState::TimesUp);
}

TEST(MissionRevival, ARevivalOnTheRunFinishesTheRunAndTheEnemiesFireAgain) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  // A third of a second in, the player is still running to his first cover and the enemies hold
  // their fire.
  m.frames(20);
  ASSERT_TRUE(gp.autoMovement()->isMoving());
  ASSERT_FALSE(m.state().OnliFireWhenPlayerIsNotMoving);
  m.kill(*gp.player);
  m.frames(1);
  ASSERT_TRUE(gp.rewardScreen->activeSelf());
  gp.GiveReward();
  m.frames(2);
  EXPECT_TRUE(gp.autoMovement()->isMoving()) << "the run goes on from where it fell";
  GameObject* cover = m.objective().target.get();
  ASSERT_NE(cover, nullptr);
  // Stops as soon as the flag shows that he has arrived. The cap of 1200 frames, 20 seconds, keeps
  // a run that never ends from hanging the test.
  for (int i = 0; i < 60 * 20 && !m.state().OnliFireWhenPlayerIsNotMoving; ++i) m.frames(1);
  EXPECT_TRUE(m.state().OnliFireWhenPlayerIsNotMoving);
  EXPECT_LT(glm::distance(gp.player->transform().position(), cover->transform().position()), 0.3f);
}

TEST(MissionRevival, DeclinedRevivalFailsTheMission) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  m.kill(*gp.player);
  m.frames(1);
  ASSERT_TRUE(gp.rewardScreen->activeSelf());
  gp.reviveNo();
  // Declining settles the outcome inside the call, with no frame needed.
  EXPECT_EQ(m.state().gameState, GameState::LevelFailed);
  EXPECT_FALSE(gp.rewardScreen->activeSelf());
  // Time has to run again after the offer froze it, since the results scene comes only after a
  // delay.
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  EXPECT_FLOAT_EQ(gp.playerHealth()->health, 0.f);
  EXPECT_FALSE(gp.motor()->isAlive());
  m.seconds(1.9f);
  EXPECT_EQ(m.engine().activeSceneName(), "GamePlay");
  m.seconds(0.2f);
  m.frames(1);
  EXPECT_EQ(m.engine().activeSceneName(), "GameOver");
  EXPECT_EQ(m.state().timeAtEnd, 0);
}

TEST(MissionKillShot, TheLastEnemyFallsToTheSlowMotionBulletAndTheHudComesBack) {
  MissionGame m;
  m.settings().setInt("GunSelected", 1);
  m.start(1);
  test::Marksman shooter(m);
  float slowest = 1.f;
  bool hudHidden = false;
  // Ends with the first outcome, or after 7200 frames.
  for (int i = 0; i < 60 * 120 && m.state().gameState == GameState::none; ++i) {
    shooter.aim();
    // A steady player: in the final wave, the next shot waits until the fallen have been
    // taken out of it, so the count of those left is true when the last one is aimed at.
    TargetObjective& objective = m.objective();
    if (objective.childCount() == objective.stepCount()) {
      int living = 0;
      for (GameObject* e : m.wave(objective.childCount() - 1)) {
        if (m.health(*e).health > 0.f) ++living;
      }
      // With two enemies left and one just shot, the count still says 2 while one lives, so the
      // trigger is released. Once the body leaves the wave both say 1 and the shot may go. This
      // must come after aim(), which sets fireInput, and before the frame that reads it.
      if (m.state().lastEnemyCount > living) m.gamePlay().controller()->fireInput = false;
    }
    m.frames(1);
    // Sampled after every frame, because the slow motion and the hidden HUD are both over by the
    // time the loop ends.
    slowest = std::min(slowest, m.engine().timeScale());
    hudHidden = hudHidden || !m.gamePlay().enableDisableObjects[0]->activeSelf();
  }
  ASSERT_EQ(m.state().gameState, GameState::LevelCleared);
  EXPECT_EQ(m.log().count("Follow Camera"), 1u);
  EXPECT_FLOAT_EQ(slowest, 0.1f);
  EXPECT_TRUE(hudHidden);
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  // The loop may end with the trigger held, and nobody calls aim() any more to let it go.
  m.gamePlay().controller()->fireInput = false;
  m.seconds(1.5f);  // the HUD is back 3 seconds after the arrival, before the results load
  EXPECT_TRUE(m.gamePlay().enableDisableObjects[0]->activeSelf());
  EXPECT_TRUE(m.gamePlay().crosshair->enabled());
}

}  // namespace
}  // namespace cp
