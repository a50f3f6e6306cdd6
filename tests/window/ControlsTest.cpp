// The controls panel and the bindings it writes, through the window's own path: clicks and keys
// pushed into SDL's queue, in the menu's settings and then in a mission.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/WindowQuestions.h"
#include "menus/MenuTestSupport.h"
#include "mission/GamePlay.h"
#include "platform/engine/Camera.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/PlayerController.h"
#include "platform/prefs/SettingsStore.h"
#include "state/ControlBindings.h"
#include "state/PrefKeys.h"
#include "window/Frontend.h"
#include "window/WindowDriver.h"

namespace cp::window {
namespace {

using cp::test::MenuGame;
using keys::Action;

class ControlsTest : public test::WindowSuite<ControlsTest> {
 protected:
  static void SetUpTestSuite() {
    openWindow([](MenuGame& game) {
      game.settings().set(keys::kPolicyStatus, 1);  // no consent panel over the menu
      game.settings().set(keys::kSenstivitySlider, 0.5f);
    });
  }
  static void TearDownTestSuite() { closeWindow(); }
  void SetUp() override {
    ASSERT_NE(frontend_, nullptr);
    keys::ControlBindings::resetToDefaults(g().settings());
    g().settings().set(keys::kInvertY, 0);
  }

  static void click(std::string_view suffix) {
    const glm::vec2 at = rectOf(suffix).centre();
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at);
    frames(2);
  }
  static void keyUp(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.windowID = window();
    SDL_PushEvent(&e);
    frames(2);
  }
  static std::string label(std::string_view action) {
    return g().text("ControlsPanel/Bind" + std::string(action) + "/Label");
  }
  static int bound(Action a) { return keys::ControlBindings(g().settings()).input(a); }
  static int code(std::string_view name) { return *keys::inputCode(name); }
  static void openControls() {
    g().open("MainMenu");
    frames(2);
    click("Canvas/Settings");
    click("SettingPanel/Controls");
    ASSERT_TRUE(g().object("Canvas/ControlsPanel").activeInHierarchy());
  }
  // Level 1 with the briefing confirmed and the player at his first cover.
  static GamePlay& toCover() {
    g().k().LevelNo = 1;
    g().open("GamePlay");
    frames(2);
    key(SDLK_SPACE);
    GamePlay* gp = GamePlay::current(g().game());
    if (!gp) throw std::runtime_error("no mission");
    for (int i = 0; i < 900 && !g().k().OnliFireWhenPlayerIsNotMoving; ++i) frames(1);
    return *gp;
  }
};

TEST_F(ControlsTest, APressedKeyBecomesTheBindingAndEscapeCancelsWaitingNotThePanel) {
  openControls();
  EXPECT_EQ(label("Reload"), "Reload: R");
  EXPECT_EQ(label("Fire"), "Fire: Mouse Left");
  click("ControlsPanel/BindReload");
  EXPECT_EQ(label("Reload"), "Reload: press a key");
  EXPECT_EQ(g().text("ControlsPanel/Notice"),
            "Press the new key or mouse button for Reload (Esc cancels)");
  key(SDLK_k);
  EXPECT_EQ(label("Reload"), "Reload: K");
  EXPECT_EQ(bound(Action::Reload), code("K"));

  click("ControlsPanel/BindReload");
  key(SDLK_ESCAPE);
  EXPECT_EQ(label("Reload"), "Reload: K");
  EXPECT_TRUE(g().object("Canvas/ControlsPanel").activeInHierarchy()) << "Escape only cancelled";

  // A key that cannot be bound leaves it waiting; a mouse button can be bound.
  click("ControlsPanel/BindZoom");
  key(SDLK_TAB);
  EXPECT_EQ(g().text("ControlsPanel/Notice"), "Tab cannot be bound");
  EXPECT_EQ(label("Zoom"), "Zoom: press a key");
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, rectOf("ControlsPanel/Title").centre());
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, rectOf("ControlsPanel/Title").centre());
  frames(2);
  EXPECT_EQ(label("Zoom"), "Zoom: Mouse Middle");

  key(SDLK_ESCAPE);
  EXPECT_FALSE(g().object("Canvas/ControlsPanel").activeInHierarchy());
  EXPECT_TRUE(g().object("Canvas/SettingPanel").activeInHierarchy());
}

TEST_F(ControlsTest, AKeyAnotherActionIsOnIsSwappedAndSaidAndResetPutsAllBack) {
  openControls();
  click("ControlsPanel/BindReload");
  key(SDLK_g);
  EXPECT_EQ(label("Reload"), "Reload: G");
  EXPECT_EQ(label("Grenade"), "Grenade: R");
  EXPECT_EQ(g().text("ControlsPanel/Notice"), "G was Grenade's: Grenade is now on R");
  // Rebinding to the key it is already on changes nothing and says nothing of a swap.
  click("ControlsPanel/BindReload");
  key(SDLK_g);
  EXPECT_EQ(g().text("ControlsPanel/Notice"), "");
  click("ControlsPanel/ResetBindings");
  for (int i = 0; i < keys::kActionCount; ++i) {
    EXPECT_EQ(bound(static_cast<Action>(i)), keys::kBindingKeys[static_cast<std::size_t>(i)].def);
  }
  EXPECT_EQ(label("Reload"), "Reload: R");
  EXPECT_EQ(label("Grenade"), "Grenade: G");
}

TEST_F(ControlsTest, InAMissionTheReboundKeysActAndTheOldOnesNoLonger) {
  openControls();
  click("ControlsPanel/BindPause");
  key(SDLK_o);
  click("ControlsPanel/BindFire");
  key(SDLK_f);
  click("ControlsPanel/BindZoom");
  key(SDLK_p);  // the old pause key
  GamePlay& gp = toCover();
  ASSERT_GT(g().engine().timeScale(), 0.f);
  EXPECT_EQ(g().text("ZoomHint/Key/Text"), "P") << "the hint names the key the action is on";
  EXPECT_EQ(g().text("ReloadHint/Key/Text"), "R");

  auto* controller = gp.controller();
  ASSERT_NE(controller, nullptr);
  test::pushKey(f(), SDLK_f);
  frames(2);
  EXPECT_TRUE(controller->fireInput) << "F held fires";
  keyUp(SDLK_f);
  EXPECT_FALSE(controller->fireInput) << "and let go stops";

  // The left button no longer fires: nothing is on it.
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, glm::vec2(f().size()) * 0.5f);
  frames(2);
  EXPECT_FALSE(controller->fireInput);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, glm::vec2(f().size()) * 0.5f);
  frames(2);

  key(SDLK_o);
  EXPECT_EQ(g().engine().timeScale(), 0.f) << "O pauses";
  EXPECT_TRUE(g().object("PausePanel").activeInHierarchy());
  click("PausePanel/Resume");
  ASSERT_GT(g().engine().timeScale(), 0.f);
  key(SDLK_p);
  EXPECT_GT(g().engine().timeScale(), 0.f) << "P is the zoom now, not pause";
}

TEST_F(ControlsTest, ThePausePanelOpensTheControlsAndTheGameStaysPausedThrough) {
  toCover();
  key(SDLK_p);
  ASSERT_EQ(g().engine().timeScale(), 0.f);
  click("PausePanel/Controls");
  ASSERT_TRUE(g().object("ControlsPanel").activeInHierarchy());
  click("ControlsPanel/BindPause");
  key(SDLK_o);
  key(SDLK_ESCAPE);  // back to the pause panel, not out of it
  EXPECT_FALSE(g().object("ControlsPanel").activeInHierarchy());
  EXPECT_TRUE(g().object("PausePanel").activeInHierarchy());
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  click("PausePanel/Resume");
  ASSERT_GT(g().engine().timeScale(), 0.f);
  key(SDLK_o);
  EXPECT_EQ(g().engine().timeScale(), 0.f) << "the new pause key acts at once";
  click("PausePanel/Resume");
}

TEST_F(ControlsTest, TheFieldOfViewWidensTheViewAtOnceWhilePausedAndLeavesTheScopeAlone) {
  GamePlay& gp = toCover();
  kit::FollowCamera& follow = *gp.thirdPersonCamera;
  const Camera& view = *follow.gameObject().getComponent<Camera>();
  EXPECT_FLOAT_EQ(view.fieldOfView, 60.f);
  const float zoom = follow.zoomFieldOfView;
  key(SDLK_p);
  click("PausePanel/Controls");
  const ScreenRect track = rectOf("ControlsPanel/FieldOfView");
  const glm::vec2 end{track.x + track.w - 1.f, track.y + track.h * 0.5f};
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, end);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, end);
  frames(2);
  EXPECT_NEAR(g().settings().get(keys::kFieldOfView), 90.f, 0.2f);
  EXPECT_NEAR(view.fieldOfView, 90.f, 0.2f);
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  EXPECT_FLOAT_EQ(follow.zoomFieldOfView, zoom) << "the zoom magnifies as much as before";
  key(SDLK_ESCAPE);
  click("PausePanel/Resume");
  g().settings().set(keys::kFieldOfView, 60.f);
}

TEST_F(ControlsTest, InvertYTurnsTheMousesVerticalAimOver) {
  GamePlay& gp = toCover();
  kit::FollowCamera& cam = *gp.thirdPersonCamera;
  const auto pitchChange = [&cam](int dy) {
    const float before = cam.pitch;
    test::pushMotion(f(), glm::ivec2(f().size() / 2), {0, dy});
    frames(2);
    return cam.pitch - before;
  };
  EXPECT_LT(pitchChange(-60), -2.f) << "the mouse up looks up (pitch counts downwards)";
  g().settings().set(keys::kInvertY, 1);
  EXPECT_GT(pitchChange(-60), 2.f) << "inverted, the mouse up looks down";
}

}  // namespace
}  // namespace cp::window
