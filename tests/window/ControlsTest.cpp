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
#include "platform/ui/Image.h"
#include "state/ControlBindings.h"
#include "state/PrefKeys.h"
#include "window/Frontend.h"
#include "window/WindowDriver.h"

namespace cp::window {
namespace {

using cp::test::MenuGame;
using keys::Action;

// Rebinds keys and changes settings the way a player does, by clicks and key presses queued in
// SDL, and then checks the labels, the stored settings and what the running game does. One window,
// one MenuGame and one settings store serve the whole suite, so SetUp puts the shared options back
// and each test opens the scene it needs. openControls() gets to the panel through the main menu,
// toCover() starts a mission in which the bindings can be tried. Events act when frames run, so
// the helpers step a few frames after queueing them.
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
    // The window is null if it could not be opened for the suite; the tests would otherwise
    // dereference it.
    ASSERT_NE(frontend_, nullptr);
    keys::ControlBindings::resetToDefaults(g().settings());
    g().settings().set(keys::kInvertY, 0);
    // The store outlives each test, so a scale or look left over would upset the sizes and colours
    // the next one measures. Volume, fullscreen size and field of view are not reset here; the
    // tests that change them put them back.
    for (const IntKey* k : {&keys::kUiScale, &keys::kColourBlindMarks, &keys::kCaptions}) {
      g().settings().set(*k, k->def);
    }
  }

  // The rectangle is looked up at each click, so the click still lands after a widget has been
  // moved or scaled. Press and release are queued together and handled in the two frames that
  // follow.
  static void click(std::string_view suffix) {
    const glm::vec2 at = rectOf(suffix).centre();
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at);
    frames(2);
  }
  // The release alone, for a key that test::pushKey has left held. The scancode is filled in to
  // match the key code, so the event is complete whichever of the two is read.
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
  // The bindings are built anew from the settings at each call, so this answers with what is
  // stored now.
  static int bound(Action a) { return keys::ControlBindings(g().settings()).input(a); }
  // The name must be one that inputCode() knows, as the result is used without a check.
  static int code(std::string_view name) { return *keys::inputCode(name); }
  // Goes by way of the settings panel, which therefore lies beneath: Escape out of the controls
  // leads back to it.
  static void openControls() {
    g().open("MainMenu");
    frames(2);
    click("Canvas/Settings");
    click("SettingPanel/Controls");
    ASSERT_TRUE(g().object("Canvas/ControlsPanel").activeInHierarchy());
  }
  // Level 1 with the briefing confirmed and the player at his first cover.
  static GamePlay& toCover() {
    // Set before the scene is opened, so that the mission starts on this level.
    g().k().LevelNo = 1;
    g().open("GamePlay");
    frames(2);
    key(SDLK_SPACE);
    GamePlay* gp = GamePlay::current(g().game());
    if (!gp) throw std::runtime_error("no mission");
    // Waits for the player to reach cover, for 900 frames at the longest.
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
  // The label shows what the panel believes; this checks that the store has it too.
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
  // Pressed over the title, which is no button, to show that a waiting action takes a mouse button
  // wherever the pointer is.
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, rectOf("ControlsPanel/Title").centre());
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, rectOf("ControlsPanel/Title").centre());
  frames(2);
  EXPECT_EQ(label("Zoom"), "Zoom: Mouse Middle");

  // Nothing is waiting any more, so this Escape closes the panel, and the settings panel beneath
  // it shows again.
  key(SDLK_ESCAPE);
  EXPECT_FALSE(g().object("Canvas/ControlsPanel").activeInHierarchy());
  EXPECT_TRUE(g().object("Canvas/SettingPanel").activeInHierarchy());
}

TEST_F(ControlsTest, AKeyAnotherActionIsOnIsSwappedAndSaidAndResetPutsAllBack) {
  openControls();
  click("ControlsPanel/BindReload");
  // Reload was on R and Grenade on G. Taking G for Reload hands R to Grenade, so no action is left
  // without a key and no key has two.
  key(SDLK_g);
  EXPECT_EQ(label("Reload"), "Reload: G");
  EXPECT_EQ(label("Grenade"), "Grenade: R");
  EXPECT_EQ(g().text("ControlsPanel/Notice"), "G was Grenade's: Grenade is now on R");
  // Rebinding to the key it is already on changes nothing and says nothing of a swap.
  click("ControlsPanel/BindReload");
  key(SDLK_g);
  EXPECT_EQ(g().text("ControlsPanel/Notice"), "");
  click("ControlsPanel/ResetBindings");
  // The defaults are found by the action's number, so kBindingKeys must stay in the order of the
  // Action values.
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
  // Nothing was on F, so no action is swapped onto the left button and it ends up unbound.
  key(SDLK_f);
  click("ControlsPanel/BindZoom");
  key(SDLK_p);  // the old pause key
  GamePlay& gp = toCover();
  ASSERT_GT(g().engine().timeScale(), 0.f);
  EXPECT_EQ(g().text("ZoomHint/Key/Text"), "P") << "the hint names the key the action is on";
  EXPECT_EQ(g().text("ReloadHint/Key/Text"), "R");

  auto* controller = gp.controller();
  ASSERT_NE(controller, nullptr);
  // Pushed without a release, so the key stays down while the fire input is read.
  test::pushKey(f(), SDLK_f);
  frames(2);
  EXPECT_TRUE(controller->fireInput) << "F held fires";
  keyUp(SDLK_f);
  EXPECT_FALSE(controller->fireInput) << "and let go stops";

  // The left button no longer fires: nothing is on it.
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, glm::vec2(f().size()) * 0.5f);
  // Frames run while the button is still down, since a press and release handled together could
  // leave the input false for the wrong reason.
  frames(2);
  EXPECT_FALSE(controller->fireInput);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, glm::vec2(f().size()) * 0.5f);
  frames(2);

  key(SDLK_o);
  EXPECT_EQ(g().engine().timeScale(), 0.f) << "O pauses";
  EXPECT_TRUE(g().object("PausePanel").activeInHierarchy());
  click("PausePanel/Resume");
  ASSERT_GT(g().engine().timeScale(), 0.f);
  // P still acts, as the zoom, so a pause here would mean that its old meaning had survived.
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
  // The key wait ended with O, so Escape applies to the panel and not to the waiting.
  key(SDLK_ESCAPE);  // back to the pause panel, not out of it
  EXPECT_FALSE(g().object("ControlsPanel").activeInHierarchy());
  EXPECT_TRUE(g().object("PausePanel").activeInHierarchy());
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  // The game has to run again first, or a time scale of zero would not show that O had paused it.
  click("PausePanel/Resume");
  ASSERT_GT(g().engine().timeScale(), 0.f);
  key(SDLK_o);
  EXPECT_EQ(g().engine().timeScale(), 0.f) << "the new pause key acts at once";
  click("PausePanel/Resume");
}

// The pause panel's settings act on the paused fight behind them at once and the game stays
// paused: the UI scale grows the HUD in place and keeps it on screen, the colour-blind-safe
// look repaints the bars and the volume is heard as it is moved.
TEST_F(ControlsTest, ThePausePanelsSettingsActAtOnceBehindItAndTheGameStaysPaused) {
  toCover();
  key(SDLK_p);
  ASSERT_EQ(g().engine().timeScale(), 0.f);
  // Measured at 100 %, before the scale is touched; the sizes further down are compared with
  // these.
  const ScreenRect bar = rectOf("Canvas/HealthBar");
  const ScreenRect pause = rectOf("Controls/Pause");
  click("PausePanel/Display");
  ASSERT_TRUE(g().object("DisplayPanel").activeInHierarchy());
  EXPECT_EQ(g().text("DisplayPanel/UiScale/Label"), "UI scale: 100 %");
  for (int i = 0; i < 3; ++i) click("DisplayPanel/UiScale");
  EXPECT_EQ(g().settings().get(keys::kUiScale), 150);
  EXPECT_EQ(g().text("DisplayPanel/UiScale/Label"), "UI scale: 150 %");
  // The scale changes the layout, so frames run before the rectangles are read again.
  frames(2);
  const glm::vec2 window(f().size());
  const ScreenRect grown = rectOf("Canvas/HealthBar");
  EXPECT_NEAR(grown.w, bar.w * 1.5f, 1.f);
  EXPECT_NEAR(grown.h, bar.h * 1.5f, 1.f);
  // The top-left bar grows away from its corner, its distance from there growing with it.
  EXPECT_NEAR(grown.x, bar.x * 1.5f, 1.5f);
  EXPECT_NEAR(grown.y, bar.y * 1.5f, 1.5f);
  const ScreenRect pauseGrown = rectOf("Controls/Pause");
  EXPECT_NEAR(pauseGrown.w, pause.w * 1.5f, 1.f);
  // This button sits by the right edge, so growing in place could push it out of the window; the
  // half pixel allows for rounding.
  EXPECT_LE(pauseGrown.x + pauseGrown.w, window.x + 0.5f) << "kept on the screen";
  EXPECT_GE(pauseGrown.y, -0.5f);
  // The HUD's bars grow away from the corner together: the player's keeps clear of the ally's.
  const ScreenRect ally = rectOf("Canvas/AllyHealthBar");
  EXPECT_LE(grown.y + grown.h, ally.y + 0.5f);

  // The pointers are kept across the click below, so the check is that the same widgets are
  // repainted.
  const Image* fill = g().object("Enemy_01_0_0/HealthBillboard/Fill").getComponent<Image>();
  const Image* mark = g().object("Enemy_01_0_0/HealthBillboard/Mark").getComponent<Image>();
  const glm::vec4 red = fill->color;
  // SetUp turned the colour-blind marks off, so the extra mark starts hidden.
  EXPECT_FALSE(mark->enabled());
  click("DisplayPanel/ColourBlindMarks");
  EXPECT_EQ(g().settings().get(keys::kColourBlindMarks), 1);
  EXPECT_NE(fill->color, red);
  EXPECT_TRUE(mark->enabled());
  EXPECT_EQ(mark->sprite, "marker");

  const ScreenRect volume = rectOf("DisplayPanel/Volume");
  // A press a quarter of the way along the slider asks for a value of 0.25; the tolerance covers
  // rounding to a pixel.
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT,
             {volume.x + volume.w * 0.25f, volume.centre().y});
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {volume.x + volume.w * 0.25f, volume.centre().y});
  frames(2);
  EXPECT_NEAR(g().settings().get(keys::kVolumeSlider), 0.25f, 0.02f);
  // The engine's listener volume must have followed as well as the stored number, with the game
  // still paused.
  EXPECT_NEAR(g().engine().audioListenerVolume(), 0.25f, 0.02f);
  EXPECT_EQ(g().engine().timeScale(), 0.f) << "still paused";
  key(SDLK_ESCAPE);  // the display panel closes, the pause panel stays
  EXPECT_FALSE(g().object("DisplayPanel").activeInHierarchy());
  EXPECT_TRUE(g().object("PausePanel").activeInHierarchy());
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  // SetUp does not reset the volume, so it is put back here for the tests that follow.
  g().settings().set(keys::kVolumeSlider, 1.f);
  click("PausePanel/Resume");
}

// A fullscreen size stored that the display does not offer (a monitor changed) is said once in
// the log, however many frames pass, and again only for another such size.
TEST_F(ControlsTest, AStoredFullscreenModeTheDisplayLacksIsSaidOnce) {
  // Counts over the whole log, which the suite shares, so the checks compare with the count taken
  // before the change.
  const auto said = [] {
    std::size_t n = 0;
    for (const std::string& line : g().log().lines()) {
      if (line.find("the display has no") != std::string::npos) ++n;
    }
    return n;
  };
  const std::size_t before = said();
  // Width and height are both set before a frame runs, so the window meets the pair 999 x 777 and
  // not 999 with the old height, which would add a line of its own.
  g().settings().set(keys::kFullscreenWidth, 999);
  g().settings().set(keys::kFullscreenHeight, 777);
  frames(5);
  EXPECT_EQ(said(), before + 1);
  EXPECT_TRUE(g().log().contains(
      "window: the display has no 999 x 777 mode (a display changed since it was chosen?); "
      "fullscreen keeps the desktop's own"));
  frames(5);
  // Ten frames have passed with the same size and there is still one line.
  EXPECT_EQ(said(), before + 1);
  // 998 x 777 is a different missing size, so it earns a second line.
  g().settings().set(keys::kFullscreenWidth, 998);
  frames(2);
  EXPECT_EQ(said(), before + 2);
  g().settings().set(keys::kFullscreenWidth, 0);
  g().settings().set(keys::kFullscreenHeight, 0);
}

TEST_F(ControlsTest, TheFieldOfViewWidensTheViewAtOnceWhilePausedAndLeavesTheScopeAlone) {
  GamePlay& gp = toCover();
  kit::FollowCamera& follow = *gp.thirdPersonCamera;
  const Camera& view = *follow.gameObject().getComponent<Camera>();
  EXPECT_FLOAT_EQ(view.fieldOfView, 60.f);
  // Noted before the change: the scope's own angle must not move with the wider view.
  const float zoom = follow.zoomFieldOfView;
  key(SDLK_p);
  click("PausePanel/Controls");
  const ScreenRect track = rectOf("ControlsPanel/FieldOfView");
  // One pixel inside the right end, so the press still hits the track. The value falls a little
  // short of 90, which the 0.2 allows for.
  const glm::vec2 end{track.x + track.w - 1.f, track.y + track.h * 0.5f};
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, end);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, end);
  frames(2);
  EXPECT_NEAR(g().settings().get(keys::kFieldOfView), 90.f, 0.2f);
  // Read while paused, so the camera must take the new angle without waiting for game time to
  // move.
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
  // Sends a relative mouse movement and returns how far the pitch moved. Each call measures from
  // the pitch the last one left, so the calls need no reset between them.
  const auto pitchChange = [&cam](int dy) {
    const float before = cam.pitch;
    test::pushMotion(f(), glm::ivec2(f().size() / 2), {0, dy});
    frames(2);
    return cam.pitch - before;
  };
  // SDL counts y downwards, so -60 is the mouse moving up.
  EXPECT_LT(pitchChange(-60), -2.f) << "the mouse up looks up (pitch counts downwards)";
  // Not put back at the end; SetUp clears it before the next test.
  g().settings().set(keys::kInvertY, 1);
  EXPECT_GT(pitchChange(-60), 2.f) << "inverted, the mouse up looks down";
}

}  // namespace
}  // namespace cp::window
