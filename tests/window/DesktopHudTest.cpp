// The fight as a desktop player reads it, through the window's own path: SDL events pushed into
// its queue, the frame read back. One window for the suite; the mission is reached once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/WindowQuestions.h"
#include "menus/MenuTestSupport.h"
#include "mission/GamePlay.h"
#include "platform/engine/Camera.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Hit.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/PlayerController.h"
#include "platform/prefs/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuWidgets.h"
#include "state/ControlBindings.h"
#include "state/PrefKeys.h"
#include "window/Frontend.h"
#include "window/HitMarkers.h"
#include "window/TouchControls.h"
#include "window/WindowDriver.h"

namespace cp::window {
namespace {

using cp::test::MenuGame;

using test::Pixels;

// Plays a mission through a real window and judges it by the pixels read back, with game state
// checked beside them. mission() starts level 1 when none is running and otherwise hands back the
// one in progress, so tests share its grenades, its clock and its zoom and have to leave them fit
// for the next. Pixels are classed by wide colour bounds such as the red here, and counts are
// compared with a picture taken before the change, because the world behind the HUD has colours of
// its own. The last two tests need no window and check how a stored setting is read.
bool red(glm::vec3 c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }
// The grenade's arc and ring: a warm amber.
bool amber(glm::vec3 c) { return c.r > 0.7f && c.g > 0.35f && c.g < 0.85f && c.b < 0.35f; }

class DesktopHudTest : public test::WindowSuite<DesktopHudTest> {
 protected:
  static void SetUpTestSuite() {
    openWindow([](MenuGame& game) {
      game.settings().set(keys::kPolicyStatus, 1);  // no consent panel over the menu
      // The starter kit is had already: the main menu's first visit would put the grenades
      // back to one, and a suite run in one process would run out of them.
      game.settings().set(keys::kPowerUps, 1);
      game.settings().set(keys::kGrenade, 50);
    });
  }
  static void TearDownTestSuite() { closeWindow(); }
  void SetUp() override {
    ASSERT_NE(frontend_, nullptr);
    // 0 is the automatic setting, in which the input used last decides, so tests move the mouse
    // first to get the desktop layout.
    g().settings().set(keys::kOnScreenControls, 0);
  }

  // The one pixel of relative motion makes this a movement and not merely a position.
  static void mouseMove(glm::vec2 at) {
    test::pushMotion(f(), glm::ivec2(at), {1, 0});
    frames(2);
  }
  // The finger rests for two frames before it lifts, so the window sees it down as well as gone.
  static void finger(glm::vec2 at) {
    test::pushTap(f(), at, SDL_FINGERDOWN);
    frames(2);
    test::pushTap(f(), at, SDL_FINGERUP);
    frames(2);
  }
  static void button(Uint32 type, glm::vec2 at) { pushButton(type, SDL_BUTTON_LEFT, at); }
  // The button is held for three frames, so whatever acts while it is down has time to do so
  // before the release.
  static void click(glm::vec2 at) {
    button(SDL_MOUSEBUTTONDOWN, at);
    frames(3);
    button(SDL_MOUSEBUTTONUP, at);
    frames(2);
  }

  // Level 1 with the briefing confirmed and the player at his first cover; once per suite.
  static GamePlay& mission() {
    // A mission that has ended is no use to the next test, so it is replaced through the menu just
    // as a missing one is.
    GamePlay* gp = GamePlay::current(g().game());
    if (!gp || gp->ended()) {
      g().open("MainMenu");
      MenuPilot pilot(g().game(), [](int n) { frames(n); });
      // An ASSERT cannot be used in a function that returns a value, so a failure is noted here
      // and the throw below stops a test that has no mission.
      EXPECT_TRUE(pilot.toMission(1).ok) << "no mission";
      key(SDLK_SPACE);  // confirms the objective
      frames(90);
      gp = GamePlay::current(g().game());
    }
    if (!gp) throw std::runtime_error("no mission");
    return *gp;
  }
};

// What the screen shows of the touch layout and of the key hints: the Fire button's colour, and
// the light cap of the grenade hint's key.
struct Layout {
  bool fire;
  bool hints;
};

// Samples one point low in the Fire button's left part and one just inside the key cap's corner.
// The button is matched by the direction of its colour, so a lighter or darker shade still counts,
// while the length check rejects near-black pixels, whose direction means little. The cap counts
// as shown when all three channels are above 0.8.
Layout seen(const Pixels& p, ScreenRect fire, ScreenRect cap, glm::vec3 fireColour) {
  const glm::vec3 inFire = p.at({fire.x + fire.w * 0.1f, fire.y + fire.h * 0.8f});
  const glm::vec3 capCorner = p.at({cap.x + 2.f, cap.y + 2.f});
  return {glm::length(glm::normalize(inFire) - glm::normalize(fireColour)) < 0.1f &&
              glm::length(inFire) > 0.3f,
          glm::all(glm::greaterThan(capCorner, glm::vec3(0.8f)))};
}

TEST_F(DesktopHudTest, TheMouseAndKeysPutTheTouchControlsAwayAndAFingerBringsThemBack) {
  GamePlay& gp = mission();
  // The rectangles are read once up front, and the same places are then sampled whether or not the
  // widget there is drawn.
  const ScreenRect fire = rectOf("Controls/Fire");
  const ScreenRect cap = rectOf("KeyHints/GrenadeHint/Key");
  const glm::vec3 fireColour(g().object("Controls/Fire").getComponent<Image>()->color);
  GameObject& fireButton = g().object("Controls/Fire");
  const auto look = [&] { return seen(capture(), fire, cap, fireColour); };

  mouseMove({640.f, 300.f});
  EXPECT_FALSE(f().touchControlsShown());
  Layout l = look();
  EXPECT_FALSE(l.fire);
  EXPECT_TRUE(l.hints);
  // Hidden has to mean out of reach too, or a click in the empty corner would press a button
  // nobody sees.
  EXPECT_NE(f().input().controlAt(fire.centre()), &fireButton) << "an undrawn button is not hit";

  // 200 pixels above the button, so the touch changes the layout without firing.
  finger(fire.centre() + glm::vec2(0.f, -200.f));
  EXPECT_TRUE(f().touchControlsShown());
  l = look();
  EXPECT_TRUE(l.fire);
  EXPECT_FALSE(l.hints);
  EXPECT_EQ(f().input().controlAt(fire.centre()), &fireButton);

  key(SDLK_k);  // bound to nothing: a key is the keyboard in use all the same
  EXPECT_FALSE(f().touchControlsShown());

  // The setting overrides what was used last, either way.
  g().settings().set(keys::kOnScreenControls, static_cast<int>(keys::OnScreenControls::On));
  mouseMove({640.f, 300.f});
  l = look();
  EXPECT_TRUE(l.fire);
  EXPECT_FALSE(l.hints);
  g().settings().set(keys::kOnScreenControls, static_cast<int>(keys::OnScreenControls::Off));
  // A finger would bring the touch layout back under the automatic setting; with Off stored it
  // must not.
  finger({640.f, 300.f});
  l = look();
  EXPECT_FALSE(l.fire);
  EXPECT_TRUE(l.hints);
  // The last input was a finger, so the touch layout is due again until the mouse moves.
  g().settings().set(keys::kOnScreenControls, static_cast<int>(keys::OnScreenControls::Auto));

  // Where the undrawn Zoom button sits, the left button fires as anywhere over the view.
  mouseMove({640.f, 300.f});
  kit::PlayerController& controller = *gp.controller();
  // Compared before and after, since the zoom may be on or off when this test begins.
  const bool zoom = controller.zoomInput;
  click(rectOf("Controls/Zoom").centre());
  EXPECT_EQ(controller.zoomInput, zoom);
  EXPECT_FALSE(controller.fireInput) << "released";
}

TEST_F(DesktopHudTest, GReadiesTheGrenadeAClickThrowsItAndGAgainOrEscPutsItAway) {
  GamePlay& gp = mission();
  mouseMove({640.f, 300.f});
  // Positions are worked out as shares of the fitted picture, not of the window, so bars beside or
  // above it do not shift them.
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
  const ScreenRect plate = rectOf("KeyHints/GrenadeHint");
  const glm::vec2 onPlate(plate.x + plate.w - 6.f, plate.y + 4.f);  // off its words
  // Looks at every second pixel both ways over the upper four fifths of the picture, so one sample
  // stands for about four pixels: the 40 asked for below come to some 160.
  const auto amberPixels = [&](const Pixels& p) {
    int n = 0;
    for (float y = box.origin.y; y < box.origin.y + box.size.y * 0.8f; y += 2.f) {
      for (float x = box.origin.x; x < box.origin.x + box.size.x; x += 2.f) {
        if (amber(p.at({x, y}))) ++n;
      }
    }
    return n;
  };
  // Taken with nothing in hand, as the scene may hold amber of its own.
  const Pixels idle = capture();
  const int grenades = g().settings().get(keys::kGrenade);

  key(SDLK_g);
  ASSERT_TRUE(gp.grenadeReady());
  const Pixels ready = capture();
  EXPECT_GT(amberPixels(ready), amberPixels(idle) + 40) << "the throw's arc and ring";
  // Red minus blue rises when the plate turns amber and stays put when a grey merely gets
  // brighter, so this tells lit from light.
  const glm::vec3 lit = ready.at(onPlate), unlit = idle.at(onPlate);
  EXPECT_GT(lit.r - lit.b, unlit.r - unlit.b + 0.2f) << "the grenade hint is lit";
  EXPECT_TRUE(g().active("GrenadeReady/Throw"));

  key(SDLK_g);
  EXPECT_FALSE(gp.grenadeReady());
  // The fight goes on behind the HUD, so a few samples may differ from the first picture.
  EXPECT_LT(amberPixels(capture()), amberPixels(idle) + 10);

  key(SDLK_g);
  ASSERT_TRUE(gp.grenadeReady());
  key(SDLK_ESCAPE);
  EXPECT_FALSE(gp.grenadeReady());
  EXPECT_GT(g().engine().timeScale(), 0.f) << "Esc put the grenade away rather than pause";
  // Readied twice and put away twice, once by each key, without using a grenade up.
  EXPECT_EQ(g().settings().get(keys::kGrenade), grenades);

  key(SDLK_g);
  ASSERT_TRUE(gp.grenadeReady());
  // The click goes into the open view: with a grenade in hand the left button throws it.
  click({640.f, 300.f});
  EXPECT_FALSE(gp.grenadeReady());
  EXPECT_EQ(g().settings().get(keys::kGrenade), grenades - 1) << "thrown";
  key(SDLK_ESCAPE);  // with nothing in hand Esc pauses
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  // Leaves the pause again, as the mission is shared and the next test needs it running.
  key(SDLK_ESCAPE);
}

// The keys press the HUD's controls by their roles, whatever the handlers are called: a stand-in
// control of the same role takes the key from the HUD's own once that has given its role up.
TEST_F(DesktopHudTest, TheKeysPressTheControlOfTheirActionsRoleWhateverItsHandler) {
  GamePlay& gp = mission();
  Engine& engine = g().engine();
  const keys::ControlBindings bindings(g().settings());
  struct Case {
    keys::Action action;
    const char* hud;
  };
  for (const Case c : {Case{keys::Action::Reload, "Controls/Reload"},
                       Case{keys::Action::Grenade, "Controls/Grenade"},
                       Case{keys::Action::Medic, "Controls/Medic"}}) {
    Button& own = *g().object(c.hud).getComponent<Button>();
    const Button::Role role = own.role;
    ASSERT_NE(role, Button::Role::None) << c.hud;
    own.role = Button::Role::None;
    int pressed = 0;
    Button& stand = MenuWidgets::button(engine, g().object("Controls").transform(), "StandIn", "In",
                                        {0.f, 0.f}, {10.f, 10.f});
    stand.onClick("NoHandlerTheWindowKnows", [&pressed] { ++pressed; });
    stand.role = role;
    const int grenades = g().settings().get(keys::kGrenade);
    // The key comes from the current binding by way of its name, so the test follows the bindings
    // instead of assuming R or G.
    const std::string name(keys::inputName(bindings.input(c.action)));
    key(SDL_GetKeyFromName(name.c_str()));
    EXPECT_EQ(pressed, 1) << name;
    // Had the HUD's own grenade button been pressed as well, a grenade would be in hand now.
    EXPECT_FALSE(gp.grenadeReady()) << name << " went to the stand-in only";
    EXPECT_EQ(g().settings().get(keys::kGrenade), grenades);
    // The role is given back before the next round, which may otherwise find a HUD without that
    // control.
    own.role = role;
    engine.destroy(stand.gameObject());
    frames(2);
  }
  // And back in its role, the HUD's own takes the key again.
  key(SDLK_g);
  EXPECT_TRUE(gp.grenadeReady());
  key(SDLK_g);
  EXPECT_FALSE(gp.grenadeReady());
}

TEST_F(DesktopHudTest, AHitOnThePlayerMarksTheShootersSideOfTheScreenForASecond) {
  GamePlay& gp = mission();
  mouseMove({640.f, 300.f});
  const Camera& camera = *g().engine().mainCamera();
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
  // On the ring about the crosshair, to its right, left and below.
  const float ring = HitMarkers::kRing * box.size.y;
  const glm::vec2 mid = box.origin + box.size * 0.5f;
  const glm::vec2 right = mid + glm::vec2(ring, 0.f);
  const glm::vec2 left = mid - glm::vec2(ring, 0.f);
  // Screen y grows downwards, so below the crosshair is plus the ring's radius.
  const glm::vec2 bottom = mid + glm::vec2(0.f, ring);
  GameObject& shooter = g().engine().createObject("TestShooter");
  GameObject& player = *gp.player.get();
  // Puts the shooter at an offset in the camera's own axes, x to the right and z ahead, turned
  // into world space with the camera as it stands at the call. The hit is written straight into
  // the log, so no weapon, aim or chance comes into it.
  const auto shootFrom = [&](glm::vec3 camera_local) {
    const Transform& eye = camera.transform();
    shooter.transform().setPosition(eye.position() + eye.rotation() * camera_local);
    kit::Hit hit;
    hit.damage = 1.f;
    hit.point = player.transform().position() + glm::vec3(0.f, 1.f, 0.f);
    hit.attacker = &shooter;
    kit::ImpactLog::record(player, hit);
  };
  const Pixels before = capture();
  // Makes sure that no earlier hit or red scenery already colours the two places.
  ASSERT_FALSE(red(before.at(right)));
  ASSERT_FALSE(red(before.at(left)));

  // No frame runs between this count and the check, so an enemy's shot cannot slip in and be
  // counted too.
  const std::uint32_t hits = kit::ImpactLog::of(g().engine()).playerHits().total();
  shootFrom({12.f, 1.f, 0.f});  // on the right, a little above
  ASSERT_EQ(kit::ImpactLog::of(g().engine()).playerHits().total(), hits + 1);
  Pixels p = capture();
  EXPECT_TRUE(red(p.at(right)));
  EXPECT_FALSE(red(p.at(left)));
  EXPECT_FALSE(red(p.at(bottom)));

  // The fade in frames of a sixtieth of a second, with six to spare; a fade of one second would
  // make 66.
  frames(static_cast<int>(HitMarkers::kFadeSeconds * 60.0) + 6);
  EXPECT_FALSE(red(capture().at(right))) << "faded";

  // 15 behind and 2 to the side is about 8 degrees off straight behind, so the mark belongs at the
  // bottom of the ring.
  shootFrom({2.f, 0.f, -15.f});  // behind
  p = capture();
  EXPECT_TRUE(red(p.at(bottom)));
  EXPECT_FALSE(red(p.at(right)));
  g().engine().destroy(shooter);
  // Lets the second mark fade as well, so it is not in the next test's pictures.
  frames(static_cast<int>(HitMarkers::kFadeSeconds * 60.0) + 6);
}

TEST_F(DesktopHudTest, TheScopesReticleTakesThePlaceOfTheCrosshair) {
  mission();
  mouseMove({640.f, 300.f});
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
  const glm::vec2 centre = box.origin + box.size * 0.5f;
  // The crosshair's ring, off the axes the scope's reticle runs along.
  const ScreenRect mark = rectOf("Canvas/Crosshair");
  // The ring lies at 0.6 of the crosshair's half size, so the sampling scales with the widget.
  const float radius = std::min(mark.w, mark.h) * 0.5f * 0.6f;
  // Eight directions with about seven steps across the line's width, some 56 samples. 0, 90, 180
  // and 270 degrees are left out, because the scope's lines there would count as crosshair.
  const auto ringLit = [&](const Pixels& p) {
    int n = 0;
    for (const float deg : {30.f, 60.f, 120.f, 150.f, 210.f, 240.f, 300.f, 330.f}) {
      const float a = glm::radians(deg);
      for (float r = radius - 1.5f; r <= radius + 1.5f; r += 0.5f) {
        const glm::vec3 c = p.at(centre + glm::vec2(std::cos(a), std::sin(a)) * r);
        if (glm::all(glm::greaterThan(c, glm::vec3(0.8f)))) ++n;
      }
    }
    return n;
  };
  ASSERT_GT(ringLit(capture()), 4) << "the crosshair, unzoomed";
  // Press and release are queued together, and the view is still zoomed after the release: a click
  // switches the zoom, it need not be held.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.state = SDL_PRESSED;
  e.button.x = 640;
  e.button.y = 300;
  e.button.windowID = window();
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  // Time for the zoom to run its course before the picture is taken.
  frames(40);
  EXPECT_EQ(ringLit(capture()), 0) << "under the scope's reticle";
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  frames(40);
  EXPECT_GT(ringLit(capture()), 4) << "back once zoomed out";
}

// Pixels of `r` that no widget of `panel` covers.
std::vector<glm::vec2> uncovered(ScreenRect r, GameObject& panel, glm::vec2 window) {
  std::vector<ScreenRect> parts;
  std::vector<RectTransform*> rects;
  // The search returns the panel's own rectangle too. It is skipped below, since it would cover
  // the whole area and leave nothing to compare.
  panel.getComponentsInChildren(rects);
  for (RectTransform* rt : rects) {
    if (&rt->gameObject() != &panel) parts.push_back(screenRect(*rt, window));
  }
  std::vector<glm::vec2> out;
  // Starts and stops a pixel inside the rectangle, so blended edge pixels are not taken.
  for (float y = r.y + 1.f; y < r.y + r.h - 1.f; y += 1.f) {
    for (float x = r.x + 1.f; x < r.x + r.w - 1.f; x += 1.f) {
      const glm::vec2 p(x, y);
      // Each widget is widened by 3 pixels on all sides, which keeps soft edges out of the result.
      if (std::none_of(parts.begin(), parts.end(), [&](const ScreenRect& s) {
            return ScreenRect{s.x - 3.f, s.y - 3.f, s.w + 6.f, s.h + 6.f}.contains(p);
          })) {
        out.push_back(p);
      }
    }
  }
  return out;
}

TEST_F(DesktopHudTest, ADialogHidesWhatIsUnderItAndDimsTheRestOfTheScreen) {
  g().open("MainMenu");
  frames(3);
  const glm::vec2 window(f().size());
  // The same pixels are read with the dialog shut and open, so this picture has to come first.
  const Pixels menu = capture();
  ASSERT_TRUE(g().click("onClickSettings"));
  frames(2);
  GameObject& panel = g().object("SettingPanel");
  const Pixels open = capture();
  // The panel's own colour, where nothing lies behind it nor on it.
  const ScreenRect whole = rectOf("SettingPanel");
  // 12 pixels in from the left edge at half height; the check after it proves that the spot shows
  // the panel's plain colour and not a widget's.
  const glm::vec3 colour = open.at({whole.x + 12.f, whole.centre().y});
  ASSERT_LT(glm::length(colour - glm::vec3(panel.getComponent<Image>()->color)), 0.02f);
  // Where the Play button (its white label too) lies under the panel, only the panel shows.
  int compared = 0, bright = 0, ghosts = 0;
  for (const glm::vec2 p : uncovered(rectOf("Canvas/Play"), panel, window)) {
    // The button may stick out from under the panel; the part that does is dimmed, not hidden, and
    // would count wrongly.
    if (!rectOf("SettingPanel").contains(p)) continue;
    ++compared;
    // White has a length of about 1.73, so 1.2 picks out the light label and passes over the
    // button's darker face.
    if (glm::length(menu.at(p)) > 1.2f) ++bright;
    // The largest channel difference is held against 1.5 steps of 255: rounding by one level
    // passes, two levels count as showing through.
    const glm::vec3 d = glm::abs(open.at(p) - colour);
    // Not a level of the label or the button through it.
    if (std::max({d.r, d.g, d.b}) > 1.5f / 255.f) ++ghosts;
    if (compared > 4000) break;
  }
  EXPECT_GT(compared, 200);
  // Without light pixels beneath the panel, finding no ghosts would prove nothing.
  EXPECT_GT(bright, 20) << "the label was there to show through";
  EXPECT_EQ(ghosts, 0) << "of " << compared << " pixels over the Play button";
  // Beside the panel the menu steps back.
  const ScreenRect store = rectOf("Canvas/Store");
  const glm::vec2 beside(store.x + store.w * 0.1f, store.y + store.h * 0.8f);
  ASSERT_FALSE(rectOf("SettingPanel").contains(beside));
  // Dimmed to less than 60 % of its former brightness.
  EXPECT_LT(glm::length(open.at(beside)), glm::length(menu.at(beside)) * 0.6f);
  ASSERT_TRUE(g().click("onClickBack"));

  // A small dialog too: the level selection's lock notice.
  g().open("LevelSelection");
  frames(3);
  const ScreenRect back = rectOf("Canvas/Back");
  const glm::vec2 onBack(back.x + back.w * 0.1f, back.y + back.h * 0.8f);
  const Pixels levels = capture();
  // Switched on directly, so the test does not depend on which level is locked.
  g().object("LockPopup").setActive(true);
  frames(1);
  EXPECT_LT(glm::length(capture().at(onBack)), glm::length(levels.at(onBack)) * 0.6f);
  g().object("LockPopup").setActive(false);
}

TEST_F(DesktopHudTest, F12SaysOnScreenWhereItSavedThePictureOrWhyItCouldNot) {
  g().open("MainMenu");
  frames(3);
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
  // Counts near-white samples in a strip from 86 to 91 % of the picture's height, where the notice
  // is written. Every row is read but only every second column.
  const auto lightInBand = [&](const Pixels& p) {
    int n = 0;
    const float top = box.origin.y + box.size.y * 0.86f;
    for (float y = top; y < top + box.size.y * 0.05f; y += 1.f) {
      for (float x = box.origin.x; x < box.origin.x + box.size.x; x += 2.f) {
        if (glm::all(glm::greaterThan(p.at({x, y}), glm::vec3(0.85f)))) ++n;
      }
    }
    return n;
  };
  // The menu may have light pixels in that strip already, so later counts are taken relative to
  // this one.
  const int quiet = lightInBand(capture());

  cp::test::TempDir pictures;
  // Set just around the key press: the folder is looked up while key() runs, and no later picture
  // should land in this temporary folder.
  setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
  key(SDLK_F12);
  unsetenv("XDG_PICTURES_DIR");
  std::string saved;
  // The iterator throws if the folder was not made, which fails the test too. One picture is
  // expected, so the name left in saved is that one.
  for (const auto& e : std::filesystem::directory_iterator(pictures.path() / "coverpoint")) {
    saved = e.path().string();
  }
  ASSERT_FALSE(saved.empty());
  EXPECT_NE(f().notice().text().find(saved), std::string::npos) << f().notice().text();
  EXPECT_GT(lightInBand(capture()), quiet + 30) << "said on screen";

  // Pictures "folder" that is a file: nothing can be written under it.
  const std::filesystem::path blocked = pictures.path() / "not-a-folder";
  std::ofstream(blocked) << "x";
  setenv("XDG_PICTURES_DIR", blocked.c_str(), 1);
  key(SDLK_F12);
  unsetenv("XDG_PICTURES_DIR");
  // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means the
  // text begins with these words.
  EXPECT_EQ(f().notice().text().rfind("Screenshot not saved: ", 0), 0u) << f().notice().text();
  EXPECT_NE(f().notice().text().find("not-a-folder"), std::string::npos);
  // The notice's whole time on screen at 60 frames a second, and five frames over.
  frames(static_cast<int>(ScreenNotice::kSeconds * 60.0) + 5);
  EXPECT_LT(lightInBand(capture()), quiet + 5) << "gone after a few seconds";
}

TEST_F(DesktopHudTest, AReplayInTheWindowSaysSoOnScreen) {
  g().open("MainMenu");
  frames(3);
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
  // Counts red pixels in a block 120 wide about the middle, from 12 to 17 % of the height. In a
  // picture 720 high that is 36 rows, 4320 pixels, of which the badge must fill more than 300.
  const auto badge = [&](const Pixels& p) {
    int n = 0;
    const float top = box.origin.y + box.size.y * 0.12f;
    for (float y = top; y < top + box.size.y * 0.05f; y += 1.f) {
      for (float x = (box.origin.x + box.size.x * 0.5f) - 60.f;
           x < (box.origin.x + box.size.x * 0.5f) + 60.f; x += 1.f) {
        if (red(p.at({x, y}))) ++n;
      }
    }
    return n;
  };
  EXPECT_EQ(badge(capture()), 0);
  f().setWatchOnly(true);
  EXPECT_GT(badge(capture()), 300);
  f().setReplayEnded(true);
  EXPECT_GT(badge(capture()), 300) << "and once it has ended";
  // Both flags live in the shared window, so they are cleared for the tests that come after.
  f().setWatchOnly(false);
  f().setReplayEnded(false);
  EXPECT_EQ(badge(capture()), 0);
}

// Headless: what the stored setting means.
TEST(OnScreenControls, TheSettingDecidesAndAutoFollowsTheInputUsedLast) {
  // The stored numbers are 0 for automatic, 1 for on and 2 for off. Touch as the last input
  // changes the answer for 0 alone.
  struct Case {
    int stored;
    bool touchLastUsed;
    bool shown;
  };
  for (const Case c : {Case{0, false, false}, Case{0, true, true}, Case{1, false, true},
                       Case{1, true, true}, Case{2, false, false}, Case{2, true, false}}) {
    // A new folder and store for each case, so no value carries over from the one before.
    cp::test::TempDir dir;
    Log log;
    SettingsStore store(dir.path(), log);
    store.set(keys::kOnScreenControls, c.stored);
    EXPECT_EQ(TouchControls::shown(TouchControls::setting(store), c.touchLastUsed), c.shown)
        << c.stored << " " << c.touchLastUsed;
  }
}

TEST(OnScreenControls, ADamagedStoredValueReadsAsAutoAndIsLogged) {
  cp::test::TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  for (const int damaged : {3, -1, 1000}) {
    // Written by name as a plain number, which lets values outside 0 to 2 into the store.
    store.setInt(std::string(keys::kOnScreenControls.name), damaged);
    EXPECT_EQ(TouchControls::setting(store), keys::OnScreenControls::Auto) << damaged;
  }
  bool said = false;
  // One line that names the setting is enough; the test does not ask for one per damaged value.
  for (const std::string& line : log.takeNew()) {
    said = said || line.find("OnScreenControls") != std::string::npos;
  }
  EXPECT_TRUE(said);
  // 1000 was the last value written: reading it as automatic must not overwrite what is stored.
  EXPECT_EQ(store.getInt(std::string(keys::kOnScreenControls.name), 0), 1000) << "kept as stored";
}

}  // namespace
}  // namespace cp::window
