// A gamepad through SDL's virtual joystick: plugged in, its sticks and buttons moved, pulled out,
// all through the window's own event queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/WindowQuestions.h"
#include "menus/MenuTestSupport.h"
#include "mission/GamePlay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/PlayerController.h"
#include "platform/prefs/SettingsStore.h"
#include "state/ControlBindings.h"
#include "state/PadBindings.h"
#include "state/PrefKeys.h"
#include "window/Frontend.h"
#include "window/Gamepad.h"
#include "window/WindowDriver.h"

namespace cp::window {
namespace {

using keys::Action;

using cp::test::MenuGame;

TEST(GamepadResponse, NothingInsideTheDeadZoneThenACurveUpToFullTravel) {
  const struct {
    glm::vec2 stick;
    float expected;  // the length of what it asks for
  } cases[] = {{{0.f, 0.f}, 0.f},
               {{Gamepad::kDeadZone * 0.9f, 0.f}, 0.f},
               {{0.f, -Gamepad::kDeadZone}, 0.f},
               {{1.f, 0.f}, 1.f},
               {{0.f, -1.f}, 1.f},
               {{1.f, 1.f}, 1.f},  // a corner is no more than full travel
               {{(1.f + Gamepad::kDeadZone) / 2.f, 0.f}, std::pow(0.5f, Gamepad::kCurve)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y);
    const glm::vec2 r = Gamepad::response(c.stick);
    EXPECT_NEAR(glm::length(r), c.expected, 1e-4f);
    if (c.expected > 0.f) {
      EXPECT_GT(glm::dot(r, c.stick), 0.f) << "the stick's own direction";
    }
  }
}

class GamepadTest : public test::WindowSuite<GamepadTest> {
 protected:
  static void SetUpTestSuite() {
    // No one gives the offscreen window the focus, and SDL keeps a pad's input from a window
    // without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    openWindow([](MenuGame& game) {
      game.settings().set(keys::kPolicyStatus, 1);  // no consent panel over the menu
      game.settings().set(keys::kSenstivitySlider, 0.5f);
    });
  }
  static void TearDownTestSuite() { closeWindow(); }
  void SetUp() override {
    ASSERT_NE(frontend_, nullptr);
    keys::ControlBindings::resetToDefaults(g().settings());
    keys::PadBindings::resetToDefaults(g().settings());
    plugIn();
  }
  void TearDown() override { pullOut(); }

  static void plugIn() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
    frames(2);
    ASSERT_EQ(f().gamepad().connected(), 1);
  }
  static void pullOut() {
    if (!stick_) return;
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    frames(2);
  }
  static void axis(SDL_GameControllerAxis a, float v) {
    SDL_JoystickSetVirtualAxis(stick_, a, static_cast<Sint16>(v * 32767.f));
    frames(2);
  }
  static void press(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(stick_, b, 1);
    frames(2);
    SDL_JoystickSetVirtualButton(stick_, b, 0);
    frames(2);
  }
  static GamePlay& toCover() {
    g().k().LevelNo = 1;
    g().open("GamePlay");
    frames(2);
    press(SDL_CONTROLLER_BUTTON_A);  // confirms the briefing
    GamePlay* gp = GamePlay::current(g().game());
    if (!gp) throw std::runtime_error("no mission");
    for (int i = 0; i < 900 && !g().k().OnliFireWhenPlayerIsNotMoving; ++i) frames(1);
    return *gp;
  }

  inline static int index_ = -1;
  inline static SDL_Joystick* stick_ = nullptr;
};

TEST_F(GamepadTest, InTheMenusTheDpadMovesTheFocusAPressesAndBGoesBack) {
  g().open("MainMenu");
  frames(2);
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  const GameObject* first = f().input().states().focused;
  ASSERT_NE(first, nullptr);
  // The left stick held down moves it on too.
  axis(SDL_CONTROLLER_AXIS_LEFTY, 1.f);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0.f);
  EXPECT_NE(f().input().states().focused, first);
  // Up to the Settings button, whichever the focus is on now.
  for (int i = 0; i < 8 && f().input().states().focused != &g().object("Canvas/Settings"); ++i) {
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  }
  ASSERT_EQ(f().input().states().focused, &g().object("Canvas/Settings"));
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(g().object("SettingPanel").activeInHierarchy());
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(g().object("SettingPanel").activeInHierarchy());
}

TEST_F(GamepadTest, InAMissionTheStickAimsTheTriggersFireAndStartPauses) {
  GamePlay& gp = toCover();
  kit::FollowCamera& cam = *gp.thirdPersonCamera;
  kit::PlayerController* controller = gp.controller();
  ASSERT_NE(controller, nullptr);

  const float yaw = cam.yaw;
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.f);
  frames(20);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.f);
  EXPECT_GT(std::remainder(cam.yaw - yaw, 360.f), 1.f)
      << "the right stick to the right turns right";

  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
  EXPECT_TRUE(controller->fireInput);
  // The virtual pad's raw trigger runs from -1 (let go) to 1, as a joystick's axis does.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1.f);
  EXPECT_FALSE(controller->fireInput);

  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  EXPECT_TRUE(g().object("PausePanel").activeInHierarchy());
  press(SDL_CONTROLLER_BUTTON_START);  // over the pause panel: resumes
  EXPECT_GT(g().engine().timeScale(), 0.f);
}

TEST_F(GamepadTest, PullingThePadOutPausesTheMissionAndPluggingItBackPlaysOn) {
  toCover();
  ASSERT_GT(g().engine().timeScale(), 0.f);
  pullOut();
  EXPECT_EQ(f().gamepad().connected(), 0);
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  plugIn();
  press(SDL_CONTROLLER_BUTTON_B);  // over the pause panel B goes back to the fight
  EXPECT_GT(g().engine().timeScale(), 0.f);
}

// Rebinding on the pad itself: the Controls panel's pad button waits for the next one, a clash
// swaps, Back cancels, and in the fight the new button acts, the old one no longer, and the key
// hints name the pad's buttons once the pad is used and the keys again once a key is.
TEST_F(GamepadTest, APadButtonRebindsFromTheControlsPanelAndActsInTheFight) {
  g().open("MainMenu");
  frames(2);
  g().object("SettingPanel").setActive(true);
  g().click("OnClickControls");
  frames(2);
  const auto label = [](const char* action) {
    return g().text("ControlsPanel/Pad" + std::string(action) + "/Label");
  };
  EXPECT_EQ(label("Reload"), "Pad X");
  g().click("OnClickPadBinding", static_cast<int>(Action::Reload));
  frames(2);
  EXPECT_EQ(label("Reload"), "Pad press");
  press(SDL_CONTROLLER_BUTTON_BACK);  // cancels, the binding kept
  EXPECT_EQ(label("Reload"), "Pad X");
  g().click("OnClickPadBinding", static_cast<int>(Action::Reload));
  frames(2);
  press(SDL_CONTROLLER_BUTTON_Y);  // the grenade's: swapped
  EXPECT_EQ(label("Reload"), "Pad Y");
  EXPECT_EQ(label("Grenade"), "Pad X");
  EXPECT_NE(g().text("ControlsPanel/Notice").find("Grenade is now on X"), std::string::npos);
  EXPECT_TRUE(g().object("ControlsPanel").activeInHierarchy()) << "the press went to the binding";

  g().settings().set(keys::kGrenade, 3);
  GamePlay& gp = toCover();
  kit::CharacterMotor* motor = gp.motor();
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(g().text("KeyHints/ReloadHint/Key/Text"), "Y") << "the pad was used last";
  EXPECT_EQ(g().text("KeyHints/GrenadeHint/Key/Text"), "X");
  press(SDL_CONTROLLER_BUTTON_Y);  // reloads now, no grenade
  EXPECT_FALSE(motor->holdsGrenade());
  press(SDL_CONTROLLER_BUTTON_X);  // now the grenade's
  EXPECT_TRUE(motor->holdsGrenade());
  key(SDLK_ESCAPE);  // puts it away
  EXPECT_FALSE(motor->holdsGrenade());
  EXPECT_EQ(g().text("KeyHints/ReloadHint/Key/Text"), "R") << "a key was used last";
}

}  // namespace
}  // namespace cp::window
