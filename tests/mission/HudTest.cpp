/*
 * Plays missions through a MissionGame and checks what the HUD shows and what its controls do to
 * the mission. A test starts or loads a level, calls a GamePlay handler or clicks the button bound
 * to it, and runs frames where a component has to pick the change up before it is read. Stocks of
 * grenades and medic kits live in the settings, so tests that need some write them before the
 * level begins. Results are read back from the same settings, the mission state, the engine's time
 * scale and the HUD's own objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MissionTestFixture.h"
#include "mission/CharacterHealthBar.h"
#include "mission/LevelCatalogue.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/PlayerInput.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlScheme.h"
#include "platform/ui/Pressable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cp {
namespace {

using test::MissionGame;

CharacterHealthBar& playerBar(MissionGame& m) {
  // The cast is unchecked, so the mission's healthBar has to be a CharacterHealthBar for the tests
  // that use it.
  return static_cast<CharacterHealthBar&>(*m.gamePlay().healthBar);
}

// One health level and what the HUD makes of it. The recorded life is cut down to a whole number
// while the text is rounded to the nearest: 0.555 records 55 but reads 56%.
struct BarCase {
  float fraction;
  int lifeAtEnd;
  const char* text;
  // The state of the medic button's "Start" flag. It is off at 0.31 and on at 0.3, so 30 percent
  // itself already counts as low.
  bool medicPulse;
};

class HudPlayerBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(HudPlayerBar, ShowsThePercentageRecordsTheLifeAndPulsesTheMedicButton) {
  const BarCase& c = GetParam();
  MissionGame m;
  m.start(1);
  kit::Health& h = *m.gamePlay().playerHealth();
  // Scaled by the player's own maximum, so the cases hold whatever that maximum is.
  h.setHealth(h.maxHealth * c.fraction);
  // The bar takes health over when a frame runs, so without this the checks would read the value
  // from before the change.
  m.frames(1);
  CharacterHealthBar& bar = playerBar(m);
  // The value, its temporary copy and the drawn fill must agree after a single frame: the bar
  // jumps to the new health and does not slide towards it.
  EXPECT_NEAR(bar.Value, c.fraction, 1e-5f);
  EXPECT_NEAR(bar.tempValue, c.fraction, 1e-5f);
  EXPECT_NEAR(bar.PlayerHealthBar->fillAmount, c.fraction, 1e-5f);
  EXPECT_EQ(m.state().lifeAtEnd, c.lifeAtEnd);
  EXPECT_EQ(bar.playerHealthPercentage->text, c.text);
  EXPECT_EQ(bar.medicButton->getBool("Start"), c.medicPulse);
}

// Full health, a fraction where the two roundings differ, both sides of the pulse limit, and a
// one-digit percentage, which is padded to two digits as 05%.
INSTANTIATE_TEST_SUITE_P(Cases, HudPlayerBar,
                         ::testing::Values(BarCase{1.f, 100, "100%", false},
                                           BarCase{0.555f, 55, "56%", false},
                                           BarCase{0.31f, 31, "31%", false},
                                           BarCase{0.3f, 30, "30%", true},
                                           BarCase{0.05f, 5, "05%", true}));

// Follows one bar along the clock. The low health set at the start stays silent at 1 s, brings the
// first clip at about 5.2 s and the second clip once the first has ended. That pair is the whole
// warning, so the play count stops at 2.
TEST(HudAllyBar, WarnsOnceAndNeverInTheFirstFiveSeconds) {
  MissionGame m;
  m.start(3);
  m.frames(2);
  GameObject* ally = m.engine().find("Ally_03_0");
  ASSERT_NE(ally, nullptr);
  auto& bar = static_cast<CharacterHealthBar&>(
      *m.engine().find("Canvas/AllyHealthBar")->getComponent<kit::HealthBar>());
  EXPECT_EQ(bar.target.get(), ally) << "the ally points the HUD bar at itself";
  AudioSource& warning = *bar.audioSource;
  kit::Health& h = m.health(*ally);
  h.setHealth(h.maxHealth * 0.3f);
  m.seconds(1.f);
  EXPECT_EQ(warning.playCount(), 0) << "not armed yet";
  // The ally's life is recorded from the start, even while the warning is not yet armed.
  EXPECT_EQ(m.state().allyLifeAtEnd, 30);
  // 1 s and 4.2 s make 5.2 s, just past the five seconds of silence.
  m.seconds(4.2f);
  EXPECT_EQ(warning.playCount(), 1);
  EXPECT_EQ(warning.clip->name, bar.audioClips[0].name);
  // The extra 0.1 s lets the first clip run out whatever the frame step, so the second has begun
  // when the count is read.
  m.seconds(bar.audioClips[0].length + 0.1f);
  EXPECT_EQ(warning.playCount(), 2);
  EXPECT_EQ(warning.clip->name, bar.audioClips[1].name);
  // The ally recovers for a frame and then falls lower than before. A bar that armed itself again
  // on recovery would play a third time here.
  h.setHealth(h.maxHealth * 0.9f);
  m.frames(1);
  h.setHealth(h.maxHealth * 0.1f);
  m.seconds(3.f);
  EXPECT_EQ(warning.playCount(), 2) << "at most once per bar";
  // The enemies keep shooting at the ally; the bar records whatever it has now.
  EXPECT_EQ(m.state().allyLifeAtEnd, static_cast<int>(std::floor(h.health / h.maxHealth * 100.f)));
}

TEST(HudControls, FireThrowsAGrenadeInHandAndSpendsOne) {
  MissionGame m;
  m.settings().setInt("Grenade", 2);
  m.start(1);
  GamePlay& gp = m.gamePlay();
  gp.OnClickGrenade();
  // Gives the motor a frame to take the grenade in hand; the press below throws only what is held.
  m.frames(1);
  ASSERT_TRUE(gp.motor()->holdsGrenade());
  gp.OnFireDown();
  EXPECT_TRUE(gp.controller()->fireInput);
  // The stock falls from 2 to 1 on the press itself, before another frame runs, while the hand is
  // found empty only after the next frame.
  EXPECT_EQ(m.settings().getInt("Grenade", 0), 1);
  m.frames(1);
  EXPECT_FALSE(gp.motor()->holdsGrenade());
  gp.OnFireUp();
  EXPECT_FALSE(gp.controller()->fireInput);
  gp.OnFireDown();
  EXPECT_EQ(m.settings().getInt("Grenade", 0), 1) << "no grenade in hand: it only fires";
}

// An object of the HUD under its canvas by path, shown or not.
GameObject& anyObject(MissionGame& m, const std::string& path) {
  // Steps down with findChild, one name at a time, so that hidden objects are reached as well.
  Transform* t = &m.object("Canvas").transform();
  for (std::size_t from = 0; t && from <= path.size();) {
    // With no slash left, find returns npos and min turns it into the end of the path. For
    // "EnemyCount/Label" the first part ends at 10, the second runs from 11 to 16, and from
    // becomes 17, which ends the loop.
    const std::size_t slash = std::min(path.find('/', from), path.size());
    t = t->findChild(std::string_view(path).substr(from, slash - from));
    from = slash + 1;
  }
  // A misspelt path fails the test with the path in the message instead of dereferencing null.
  if (!t) throw std::runtime_error("no object Canvas/" + path);
  return t->gameObject();
}

// The briefing is read over the HUD, which says what the mission starts with rather than the
// scene's placeholders.
TEST(HudBriefing, TheHudShowsTheMissionsClockKitAndCashBehindTheObjectivePanel) {
  MissionGame m;
  // The three stocks differ from one another, so a text wired to the wrong one cannot pass.
  m.settings().setInt("Grenade", 3);
  m.settings().setInt("MedicsBox", 12);
  m.settings().setInt("CurrentCash", 1234);
  // Loading, unlike start, leaves the mission at its briefing with time stopped. The texts must
  // therefore be right before the mission clock has moved.
  m.load(25);
  GamePlay& gp = m.gamePlay();
  ASSERT_TRUE(gp.ObjectivePanel->activeSelf());
  ASSERT_EQ(m.engine().timeScale(), 0.f);
  const int budget = LevelCatalogue::of(m.game()).table().row(25)->timeBudget;
  // Above 60 the minutes are not zero, so both halves of the clock are put to the test. A budget
  // of 150 would read 02:30.
  ASSERT_GT(budget, 60);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d", budget / 60, budget % 60);
  EXPECT_EQ(gp.timeText->text, clock);
  EXPECT_EQ(gp.grenadeText->text, "3");
  EXPECT_EQ(gp.medicText->text, "12");
  EXPECT_EQ(gp.currentCash->text, "x1234");
  // The counter begins at 0 and its label says KILLS: it counts up those who fell, not down those
  // who remain.
  EXPECT_EQ(gp.enemyCount->text, "0");
  EXPECT_EQ(anyObject(m, "EnemyCount/Label").getComponent<Text>()->text, "KILLS");
  EXPECT_EQ(anyObject(m, "KeyHints/GrenadeHint/Label").getComponent<Text>()->text, "Grenade 3");
  EXPECT_EQ(anyObject(m, "KeyHints/MedicHint/Label").getComponent<Text>()->text, "Medic 12");
}

// G readies a grenade and the next fire press throws it; until then a second press of the
// grenade control, or the prompt's cancel (what Esc presses), puts it away unspent. While it is
// in hand the hint and the touch button are lit and the prompt is up.
TEST(HudControls, AGrenadeInHandShowsItselfAndGoesAwayUnspentOnASecondPressOrCancel) {
  MissionGame m;
  m.settings().setInt("Grenade", 2);
  m.start(1);
  m.frames(1);
  GamePlay& gp = m.gamePlay();
  // Hidden until a grenade is in hand, so looked up under its canvas.
  GameObject& prompt = anyObject(m, "GrenadeReady");
  // Clicks the button bound to the handler, as a player would, so the binding is tested along with
  // the handler. It returns false when no such button is found or the click is not taken, and the
  // asserts stop there.
  const auto press = [&](const char* handler) {
    Button* b = findPressable(m.engine(), handler);
    return b && b->click();
  };
  const Image& hint = *anyObject(m, "KeyHints/GrenadeHint").getComponent<Image>();
  const Image& button = *anyObject(m, "Controls/Grenade").getComponent<Image>();
  // Copied by value, because hint and button refer to the live images whose colours are about to
  // change.
  const glm::vec4 hintIdle = hint.color, buttonIdle = button.color;
  EXPECT_FALSE(prompt.activeSelf());

  struct Way {
    const char* what;
    const char* handler;
  };
  // Both ways run in the same mission, so the second round also shows that the first left the
  // grenade ready to be taken again.
  for (const Way way : {Way{"the grenade control again", "OnClickGrenade"},
                        Way{"the prompt's cancel", "OnClickCancelGrenade"}}) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(press("OnClickGrenade"));
    m.frames(2);
    ASSERT_TRUE(gp.grenadeReady());
    EXPECT_TRUE(prompt.activeSelf());
    // Only a difference from the idle colour is asked for, which leaves the lit colour free to be
    // restyled.
    EXPECT_NE(hint.color, hintIdle);
    EXPECT_NE(button.color, buttonIdle);
    ASSERT_TRUE(press(way.handler));
    m.frames(2);
    EXPECT_FALSE(gp.grenadeReady());
    EXPECT_FALSE(prompt.activeSelf());
    EXPECT_EQ(hint.color, hintIdle);
    EXPECT_EQ(button.color, buttonIdle);
    EXPECT_EQ(m.settings().getInt("Grenade", 0), 2) << "put away, not spent";
    // Putting the grenade away must not pause the game, as the same button does when the stock is
    // empty.
    EXPECT_EQ(m.engine().timeScale(), 1.f);
  }
  // Readied again, the fire press throws it.
  ASSERT_TRUE(press("OnClickGrenade"));
  m.frames(2);
  gp.OnFireDown();
  m.frames(2);
  gp.OnFireUp();
  EXPECT_FALSE(gp.grenadeReady());
  EXPECT_EQ(m.settings().getInt("Grenade", 0), 1);
}

// Which controls are the touch layout's and which the desktop's is scene data the window reads.
TEST(HudControls, TheTouchLayoutAndTheKeyHintsAreMarkedForTheirWayOfPlaying) {
  MissionGame m;
  m.load(1);
  for (const char* path : {"Controls/Fire", "Controls/Zoom", "Controls/Reload", "Controls/Grenade",
                           "Controls/Medic", "Controls/Store", "Controls/InAppStore",
                           "Controls/SenstivitySlider", "GrenadeReady/TouchThrow"}) {
    // A null scheme marks an object that belongs to both ways of playing, so these controls must
    // have one before its kind is read.
    const ControlScheme* scheme = ControlScheme::of(anyObject(m, path));
    ASSERT_NE(scheme, nullptr) << path;
    EXPECT_EQ(scheme->kind, ControlScheme::Kind::Touch) << path;
  }
  for (const char* path :
       {"KeyHints/GrenadeHint/Label", "KeyHints/PauseHint", "GrenadeReady/Throw"}) {
    const ControlScheme* scheme = ControlScheme::of(anyObject(m, path));
    ASSERT_NE(scheme, nullptr) << path;
    EXPECT_EQ(scheme->kind, ControlScheme::Kind::Desktop) << path;
  }
  // For both: what the player reads in either way of playing.
  for (const char* path :
       {"Controls/Pause", "TimeText", "EnemyCount", "HealthBar", "GrenadeReady/Cancel"}) {
    EXPECT_EQ(ControlScheme::of(anyObject(m, path)), nullptr) << path;
  }
}

// No stock is written here, so the count reads 0 and the handler turns to the store instead of the
// hand.
TEST(HudControls, TheGrenadeButtonWithNoneLeftOpensTheStoreAndPauses) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  gp.OnClickGrenade();
  EXPECT_TRUE(gp.inGameStore->activeSelf());
  // Being sent to the store by an empty stock stops time, while opening it with its own button
  // leaves the game running.
  EXPECT_EQ(m.engine().timeScale(), 0.f);
  EXPECT_FALSE(gp.crosshair->enabled());
  m.frames(1);
  EXPECT_FALSE(gp.motor()->holdsGrenade());
  EXPECT_EQ(m.settings().getInt("Grenade", 0), 0);
}

// Kits and health before the click, and both after it. storeOpens also gives the expected time
// scale, since the store opened this way pauses the mission.
struct MedicCase {
  int kits;
  float fraction;
  int kitsAfter;
  float fractionAfter;
  bool storeOpens;
};

class HudMedic : public ::testing::TestWithParam<MedicCase> {};

TEST_P(HudMedic, HealsOnlyWhenHurtAndOpensTheStoreWithoutKits) {
  const MedicCase& c = GetParam();
  MissionGame m;
  m.settings().setInt("MedicsBox", c.kits);
  m.start(1);
  GamePlay& gp = m.gamePlay();
  kit::Health& h = *gp.playerHealth();
  h.setHealth(h.maxHealth * c.fraction);
  m.frames(1);  // the bar takes the new value
  gp.OnClickMedic();
  EXPECT_EQ(m.settings().getInt("MedicsBox", 0), c.kitsAfter);
  EXPECT_NEAR(h.health / h.maxHealth, c.fractionAfter, 1e-5f);
  EXPECT_EQ(gp.inGameStore->activeSelf(), c.storeOpens);
  EXPECT_EQ(m.engine().timeScale(), c.storeOpens ? 0.f : 1.f);
}

// At full health the three kits are kept; at half, one is spent and health is filled to the
// maximum. With 0 kits nothing heals and the store opens, and -1 is treated the same way without
// being corrected to 0.
INSTANTIATE_TEST_SUITE_P(Cases, HudMedic,
                         ::testing::Values(MedicCase{3, 1.f, 3, 1.f, false},
                                           MedicCase{3, 0.5f, 2, 1.f, false},
                                           MedicCase{0, 0.5f, 0, 0.5f, true},
                                           MedicCase{-1, 0.2f, -1, 0.2f, true}));

TEST(HudControls, ZoomTogglesAndTheScopeFollowsIt) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  kit::PlayerController& c = *gp.controller();
  gp.OnClickZoom();
  EXPECT_TRUE(c.zoomInput);
  m.frames(2);
  // Two frames need not be enough for the zoom to be reached, so the test asks only that scope and
  // zoom agree.
  EXPECT_EQ(c.scopeInput, c.isZooming());
  gp.OnClickZoom();
  EXPECT_FALSE(c.zoomInput) << "twice leaves it as it was";
  m.frames(2);
  EXPECT_FALSE(c.scopeInput);
}

TEST(HudControls, ReloadRefillsAPartClip) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  kit::Gun* gun = gp.motor()->gun();
  ASSERT_NE(gun, nullptr);
  // Rounds are left in the clip, so the reload has to fill it up to clipSize, not add a whole clip
  // to the 3.
  gun->ammoInClip = 3;
  gp.OnClickReload();
  m.frames(1);
  EXPECT_TRUE(gun->isReloading());
  m.seconds(gun->reloadTime + 0.1f);
  EXPECT_EQ(gun->ammoInClip, gun->clipSize);
}

TEST(HudControls, PauseStopsTimeAndResumeRestartAndMainMenuStartItAgain) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  const float before = gp.timeLeft();
  gp.OnClickPause();
  EXPECT_EQ(m.engine().timeScale(), 0.f);
  EXPECT_TRUE(gp.PausePanel->activeSelf());
  EXPECT_FALSE(gp.crosshair->enabled());
  // Frames still run for two seconds; it is the time scale of 0 that has to hold the mission
  // clock.
  m.seconds(2.f);
  EXPECT_FLOAT_EQ(gp.timeLeft(), before) << "a paused mission keeps its time";
  gp.OnClickResume();
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  EXPECT_FALSE(gp.PausePanel->activeSelf());
  EXPECT_TRUE(gp.crosshair->enabled());

  // Paused once more, so that Restart has to set time going by itself.
  gp.OnClickPause();
  gp.OnClickRestart();
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  EXPECT_TRUE(gp.loadingScreen->activeSelf());
  // The load takes an unknown number of frames. The limit of 200 makes a load that never ends fail
  // the checks below instead of hanging the run.
  for (int i = 0; i < 200 && m.engine().sceneLoadPending(); ++i) m.frames(1);
  m.frames(2);
  EXPECT_EQ(m.engine().activeSceneName(), "GamePlay");
  GamePlay& again = m.gamePlay();
  // From here on gp belongs to the scene that was left, so only its address is used.
  EXPECT_NE(&again, &gp);
  EXPECT_TRUE(again.ObjectivePanel->activeSelf());

  // A restarted mission waits at its briefing again, which has to be accepted before it can be
  // paused.
  again.OnClickObjectivePanelOk();
  again.OnClickPause();
  again.OnClickMainMenu();
  EXPECT_EQ(m.engine().timeScale(), 1.f);
  m.frames(2);
  EXPECT_EQ(m.engine().activeSceneName(), "MainMenu");
}

TEST(HudControls, StorePanelsOpenAndClose) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  gp.onClickInGameStore();
  EXPECT_TRUE(gp.inGameStore->activeSelf());
  EXPECT_EQ(m.engine().timeScale(), 1.f) << "the game keeps running";
  gp.OnClickInGameInAppStore();
  EXPECT_TRUE(gp.inGameinAppStore->activeSelf());
  gp.OnClickInGameInAppStoreClose();
  EXPECT_FALSE(gp.inGameinAppStore->activeSelf());
}

TEST(HudControls, TheSliderStoresTheSensitivityAndTheCameraUsesIt) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  gp.senstivitySlider->setValue(0.25f);
  // The default of -1 is a value the test never sets, so a slider that stored nothing would be
  // caught.
  EXPECT_FLOAT_EQ(m.settings().getFloat("SenstivitySlider", -1.f), 0.25f);
  kit::FollowCamera& camera = *gp.thirdPersonCamera;
  EXPECT_FLOAT_EQ(camera.sensitivity(), 0.25f);
  // Written past the slider, so the camera has to follow the stored value itself; one that kept
  // the earlier 0.25 would turn below.
  m.settings().setFloat("SenstivitySlider", 0.f);
  // At 0 the look input leaves the camera still.
  m.seconds(6.f);  // the run to the first cover is over
  const float yaw = camera.yaw;
  gp.player->getComponent<kit::PlayerInput>()->addLook({30.f, 10.f});
  m.frames(1);
  EXPECT_FLOAT_EQ(camera.yaw, yaw);
}

TEST(HudControls, EveryControlIsBoundToItsHandlerByName) {
  MissionGame m;
  m.load(1);
  struct Binding {
    const char* object;
    Button::Event event;
    const char* handler;
  };
  // Fire has two rows because holding it matters: the press sets fireInput and the release clears
  // it. Handlers are matched as strings, so case counts, and onClickInGameStore begins with a
  // small letter.
  const Binding bindings[] = {
      {"Fire", Button::Event::PressDown, "OnFireDown"},
      {"Fire", Button::Event::Release, "OnFireUp"},
      {"Zoom", Button::Event::Click, "OnClickZoom"},
      {"Reload", Button::Event::Click, "OnClickReload"},
      {"Grenade", Button::Event::Click, "OnClickGrenade"},
      {"Medic", Button::Event::Click, "OnClickMedic"},
      {"Pause", Button::Event::Click, "OnClickPause"},
      {"Store", Button::Event::Click, "onClickInGameStore"},
      {"InAppStore", Button::Event::Click, "OnClickInGameInAppStore"},
  };
  for (const Binding& b : bindings) {
    GameObject* o = m.engine().find(std::string("Canvas/Controls/") + b.object);
    ASSERT_NE(o, nullptr) << b.object;
    EXPECT_TRUE(o->getComponent<Button>()->boundTo(b.event, b.handler, std::nullopt)) << b.handler;
  }
  // The panels' buttons, hidden until their panel opens.
  GamePlay& gp = m.gamePlay();
  // These are reached from the panel's own pointer, as the panels are closed when the level has
  // just loaded.
  const struct {
    const GameObject* panel;
    const char* button;
    const char* handler;
  } hidden[] = {
      {gp.PausePanel.get(), "Resume", "OnClickResume"},
      {gp.PausePanel.get(), "Restart", "OnClickRestart"},
      {gp.PausePanel.get(), "MainMenu", "OnClickMainMenu"},
      {gp.rewardScreen.get(), "Revive", "OnClickWatchVideo"},
      {gp.rewardScreen.get(), "NoThanks", "reviveNo"},
      {gp.inGameinAppStore.get(), "Close", "OnClickInGameInAppStoreClose"},
  };
  for (const auto& h : hidden) {
    const Transform* t = h.panel->transform().findChild(h.button);
    ASSERT_NE(t, nullptr) << h.button;
    EXPECT_TRUE(t->gameObject().getComponent<Button>()->boundTo(Button::Event::Click, h.handler,
                                                                std::nullopt))
        << h.handler;
  }
  // Shares its handler with the Revive button, so OnClickWatchVideo serves both places.
  EXPECT_TRUE(gp.watchVideoForTimeButton->getComponent<Button>()->boundTo(
      Button::Event::Click, "OnClickWatchVideo", std::nullopt));
  EXPECT_EQ(gp.senstivitySlider->handlers(), std::vector<std::string>{"onSensetivitySliderChange"});
  Button* ok = m.engine().find("Canvas/ObjectivePanel/Ok")->getComponent<Button>();
  EXPECT_TRUE(ok->boundTo(Button::Event::Click, "OnClickObjectivePanelOk", std::nullopt));
  ASSERT_TRUE(ok->click());
  EXPECT_FALSE(m.gamePlay().ended());
}

TEST(HudHeadshot, BannersOfQuickKillsOverlapAndEachGoesAfterOneAndAHalfSeconds) {
  MissionGame m;
  m.start(4);
  GamePlay& gp = m.gamePlay();
  // Each banner is a new child of the canvas. Counting from this number keeps the test independent
  // of what else lies there.
  const int before = gp.canvasObject->transform().childCount();
  gp.PlayHeadshotAnimation();
  m.seconds(0.5f);
  gp.PlayHeadshotAnimation();
  EXPECT_EQ(gp.canvasObject->transform().childCount(), before + 2);
  m.seconds(1.05f);  // the first has lived 1.55 s, the second 1.05 s
  EXPECT_EQ(gp.canvasObject->transform().childCount(), before + 1);
  // The second banner has now lived 1.55 s too, so it goes by its own timer and not together with
  // the first.
  m.seconds(0.5f);
  EXPECT_EQ(gp.canvasObject->transform().childCount(), before);
  EXPECT_FALSE(gp.headshotAnim->activeSelf()) << "the template stays hidden";
}

TEST(HudSlowMotion, TheHudGoesAndComesBack) {
  MissionGame m;
  m.start(1);
  GamePlay& gp = m.gamePlay();
  // Stands for a trigger held down when slow motion begins, which must let it go.
  gp.controller()->fireInput = true;
  gp.EnableSlowMotionBullet();
  EXPECT_FALSE(gp.controller()->fireInput);
  EXPECT_FALSE(gp.crosshair->enabled());
  for (const auto& o : gp.enableDisableObjects) EXPECT_FALSE(o->activeSelf());
  for (const auto& i : gp.enableDisableImages) EXPECT_FALSE(i->enabled());
  // Nothing of the health bar is left showing: not its percentage, not its name.
  std::vector<Text*> barTexts;
  // The flag takes in inactive objects; the bar is already hidden here, and without it the list
  // would lack the hidden texts.
  gp.healthBar->gameObject().getComponentsInChildren(barTexts, true);
  // Guards the loops over the texts, which would pass without checking anything if the list were
  // empty.
  EXPECT_GE(barTexts.size(), 2u);
  for (const Text* t : barTexts) EXPECT_FALSE(t->gameObject().activeInHierarchy()) << t->text;
  gp.DisableSlowMotionBullet();
  for (const Text* t : barTexts) EXPECT_TRUE(t->gameObject().activeInHierarchy()) << t->text;
  EXPECT_TRUE(gp.crosshair->enabled());
  for (const auto& o : gp.enableDisableObjects) EXPECT_TRUE(o->activeSelf());
  for (const auto& i : gp.enableDisableImages) EXPECT_TRUE(i->enabled());
  // The shot held before slow motion is not taken up again; the player has to press anew.
  EXPECT_FALSE(gp.controller()->fireInput);
}

}  // namespace
}  // namespace cp
