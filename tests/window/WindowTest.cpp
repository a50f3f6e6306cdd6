// The window over the real scenes, one window for the whole file (ctest runs this program as
// one test, under SDL's offscreen driver). Real pixels are read back and real SDL events pushed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowQuestions.h"
#include "menus/GunRotator.h"
#include "menus/MenuTestSupport.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/kit/AmmoDisplay.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/ImpactLog.h"
#include "platform/kit/Projectile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/MenuShowcase.h"
#include "scenes/MenuWidgets.h"
#include "state/PrefKeys.h"
#include "window/Frontend.h"
#include "window/WindowDriver.h"
#include "window/WindowSettings.h"

namespace cp::window {
namespace {

using cp::test::MenuGame;

using test::Pixels;

// Same hue and saturation, whatever the light: the pixel is a multiple of the colour.
bool sameChroma(glm::vec3 pixel, glm::vec3 colour, float tolerance = 0.06f) {
  if (glm::length(pixel) < 0.05f) return false;
  return glm::length(glm::normalize(pixel) - glm::normalize(colour)) < tolerance;
}

class WindowTest : public test::WindowSuite<WindowTest> {
 protected:
  static void SetUpTestSuite() {
    // No consent panel over the menu.
    openWindow([](MenuGame& game) { game.settings().set(keys::kPolicyStatus, 1); });
  }
  static void TearDownTestSuite() { closeWindow(); }
  void SetUp() override {
    ASSERT_NE(frontend_, nullptr);
    resize(1280, 720);
  }

  static void resize(int w, int h) {
    SDL_SetWindowSize(f().window().sdl(), w, h);
    frames(2);
  }
  static void click(glm::vec2 at, Uint8 button = SDL_BUTTON_LEFT) {
    pushButton(SDL_MOUSEBUTTONDOWN, button, at);
    pushButton(SDL_MOUSEBUTTONUP, button, at);
    frames(2);
  }
  static void toMainMenu() {
    g().open("MainMenu");
    frames(3);
  }
};

TEST_F(WindowTest, MainMenuShowsThePlayButtonWithItsColourAndLabel) {
  toMainMenu();
  const Pixels p = capture();
  ASSERT_EQ(p.w, 1280);
  ASSERT_EQ(p.h, 720);
  const ScreenRect play = rectOf("Canvas/Play");
  const glm::vec3 colour(g().object("Canvas/Play").getComponent<Image>()->color);
  // Inside the button, off its label: the button's colour (its lit top half a little lighter).
  const glm::vec3 inside = p.at({play.x + play.w * 0.08f, play.y + play.h * 0.75f});
  EXPECT_TRUE(sameChroma(inside, colour, 0.1f)) << inside.r << " " << inside.g << " " << inside.b;
  // The label: light text pixels across the button's middle.
  int light = 0;
  for (float x = play.x + play.w * 0.3f; x < play.x + play.w * 0.7f; x += 1.f) {
    if (glm::all(glm::greaterThan(p.at({x, play.centre().y}), glm::vec3(0.85f)))) ++light;
  }
  EXPECT_GT(light, 5);
  // The background beside it is not the button.
  const glm::vec3 outside = p.at({play.x - 40.f, play.centre().y});
  EXPECT_GT(glm::length(outside - inside), 0.2f);
}

TEST_F(WindowTest, AClickOnPlayOpensLevelSelectionAndAClickOutsideButtonsDoesNothing) {
  toMainMenu();
  click({5.f, 360.f});  // the letterbox-free left edge, over no button
  EXPECT_EQ(g().engine().activeSceneName(), "MainMenu");
  click(rectOf("Canvas/Play").centre());
  frames(30);
  EXPECT_EQ(g().engine().activeSceneIndex(), 2);
}

TEST_F(WindowTest, AClickOnALockedLevelDoesWhatTheScriptClickDoes) {
  g().open("LevelSelection");
  frames(3);
  GameObject* lock = nullptr;
  for (int level = 30; level > 1 && !lock; --level) {
    GameObject* candidate = g().find("Level" + std::to_string(level) + "/Lock");
    if (candidate && candidate->activeInHierarchy()) lock = candidate;
  }
  ASSERT_NE(lock, nullptr);
  ASSERT_FALSE(g().active("LockPopup"));
  click(screenRect(*lock->getComponent<RectTransform>(), glm::vec2(f().size())).centre());
  EXPECT_TRUE(g().active("LockPopup"));
  // The popup's panel now lies over the levels: a click on one beneath it is taken by the panel.
  const ScreenRect popup = rectOf("LockPopup");
  const ScreenRect ok = rectOf("LockPopup/Ok");
  int covered = 0;
  for (int level = 1; level <= 30; ++level) {
    GameObject* l = g().find("Level" + std::to_string(level) + "/Lock");
    if (!l || !l->activeInHierarchy()) continue;
    const glm::vec2 c =
        screenRect(*l->getComponent<RectTransform>(), glm::vec2(f().size())).centre();
    if (!popup.contains(c) || ok.contains(c)) continue;
    ++covered;
    EXPECT_EQ(f().input().controlAt(c), nullptr) << "level " << level;
  }
  EXPECT_GT(covered, 0);
  click(ok.centre());
  EXPECT_FALSE(g().active("LockPopup"));
}

TEST_F(WindowTest, TheSameButtonsAreHitAtOtherWindowSizes) {
  for (const glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(1024, 768)}) {
    toMainMenu();
    resize(size.x, size.y);
    ASSERT_EQ(f().size(), size);
    for (const char* button : {"Canvas/Play", "Canvas/Settings", "Canvas/Exit"}) {
      const ScreenRect r = rectOf(button);
      EXPECT_GE(r.x, 0.f);
      EXPECT_LE(r.x + r.w, static_cast<float>(size.x));
      EXPECT_EQ(f().input().controlAt(r.centre()), &g().object(button)) << button;
    }
    // At 4:3 the canvas is letterboxed: bars above and below, black.
    if (size.y * 16 > size.x * 9) {
      const Pixels p = capture();
      EXPECT_LT(glm::length(p.at({static_cast<float>(size.x) / 2.f, 3.f})), 0.02f);
    }
    click(rectOf("Canvas/Play").centre());
    frames(30);
    EXPECT_EQ(g().engine().activeSceneIndex(), 2) << size.x << "x" << size.y;
  }
}

TEST_F(WindowTest, KeyboardFocusMovesBetweenButtonsAndEnterPressesIt) {
  toMainMenu();
  key(SDLK_TAB);
  const GameObject* first = f().input().states().focused;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "Play");
  key(SDLK_DOWN);
  EXPECT_EQ(f().input().states().focused->name(), "Settings");
  key(SDLK_UP);
  key(SDLK_RETURN);
  frames(30);
  EXPECT_EQ(g().engine().activeSceneIndex(), 2);
}

// Sliders and ticks take the keyboard's focus too, so a player without a mouse (or with a pad,
// whose d-pad and A arrive as these keys) sets the volume and ticks Fullscreen: the sideways
// arrows step a focused slider, Enter flips a focused tick, and up and down still move on.
TEST_F(WindowTest, TheKeyboardStepsAFocusedSliderAndFlipsAFocusedTick) {
  toMainMenu();
  click(rectOf("Canvas/Settings").centre());
  frames(3);
  const auto focusOn = [&](const std::string& name) {
    for (int i = 0; i < 20; ++i) {
      key(SDLK_TAB);
      const GameObject* at = f().input().states().focused;
      if (at && at->name() == name) return true;
    }
    return false;
  };
  const Slider& volume = *g().object("Canvas/SettingPanel/VolumeSlider").getComponent<Slider>();
  ASSERT_TRUE(focusOn("VolumeSlider")) << "the slider is on the focus's way";
  const float before = volume.value();
  key(SDLK_LEFT);
  key(SDLK_LEFT);
  EXPECT_NEAR(volume.value(), before - 0.1f * (volume.maxValue - volume.minValue), 1e-4f);
  key(SDLK_RIGHT);
  EXPECT_NEAR(volume.value(), before - 0.05f * (volume.maxValue - volume.minValue), 1e-4f);
  EXPECT_EQ(f().input().states().focused->name(), "VolumeSlider") << "the arrows stepped it";
  EXPECT_FLOAT_EQ(g().settings().get(keys::kVolumeSlider), volume.value())
      << "stepped as a drag would set it: the menu stores what the slider says";

  ASSERT_TRUE(focusOn("Vsync"));
  const bool was = g().settings().get(keys::kVsync) != 0;
  key(SDLK_RETURN);
  EXPECT_EQ(g().settings().get(keys::kVsync) != 0, !was);
  key(SDLK_DOWN);
  EXPECT_NE(f().input().states().focused->name(), "Vsync") << "down still moves on";
}

// A panel the window has never heard of: Escape presses its close by the close's role alone,
// whatever its handler is called, and nothing while that close cannot be pressed.
TEST_F(WindowTest, EscapeClosesANewPanelByItsCloseButtonsRole) {
  toMainMenu();
  Engine& engine = g().engine();
  GameObject& canvas = g().object("Canvas");
  GameObject& panel =
      MenuWidgets::dialog(engine, canvas.transform(), "NewPanel", {0.f, 0.f}, {500.f, 300.f});
  int closed = 0, other = 0;
  Button& first = MenuWidgets::button(engine, panel.transform(), "First", "Other", {0.f, 60.f});
  first.onClick("AHandlerNoOneKnows", [&other] { ++other; });
  Button& shut = MenuWidgets::button(engine, panel.transform(), "Shut", "Shut", {0.f, -60.f});
  shut.onClick("ShutTheNewPanel", [&closed, &panel] {
    ++closed;
    panel.setActive(false);
  });
  shut.role = Button::Role::Back;
  MenuWidgets::keepsFocus(panel);
  frames(2);

  shut.interactable = false;
  key(SDLK_ESCAPE);
  EXPECT_EQ(closed, 0) << "a close that cannot be pressed is not pressed";
  EXPECT_TRUE(panel.activeInHierarchy());
  EXPECT_EQ(engine.activeSceneName(), "MainMenu") << "nor does Escape reach the screen beneath";

  shut.interactable = true;
  key(SDLK_ESCAPE);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(panel.activeInHierarchy());
  engine.destroy(panel);
  frames(2);
}

TEST_F(WindowTest, SettingsPanelSlidersDragAndWindowTogglesFlipTheStoredSettings) {
  toMainMenu();
  click(rectOf("Canvas/Settings").centre());
  ASSERT_TRUE(g().active("SettingPanel"));
  // Press on the track's left end, drag to three quarters, let go.
  const ScreenRect track = rectOf("SettingPanel/VolumeSlider");
  const glm::vec2 from(track.x + 2.f, track.centre().y), to(track.x + track.w * 0.75f, from.y);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, from);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = static_cast<int>(to.x);
  move.motion.y = static_cast<int>(to.y);
  move.motion.xrel = static_cast<int>(to.x - from.x);
  SDL_PushEvent(&move);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, to);
  frames(2);
  EXPECT_NEAR(g().settings().get(keys::kVolumeSlider), 0.75f, 0.02f);

  const int vsync = g().settings().get(keys::kVsync);
  click(rectOf("SettingPanel/Vsync").centre());
  EXPECT_EQ(g().settings().get(keys::kVsync), 1 - vsync);
  click(rectOf("SettingPanel/Vsync").centre());
  EXPECT_EQ(g().settings().get(keys::kVsync), vsync);

  key(SDLK_ESCAPE);  // back
  EXPECT_FALSE(g().active("SettingPanel"));
}

TEST_F(WindowTest, InAMissionTheMouseFiresAndZoomsAndTheKeysPressTheHud) {
  g().open("MainMenu");
  MenuPilot pilot(g().game(), [](int n) { frames(n); });
  ASSERT_TRUE(pilot.toMission(1)) << "no mission";
  ASSERT_TRUE(g().pressable("OnClickObjectivePanelOk"));
  key(SDLK_SPACE);  // confirms the objective
  EXPECT_FALSE(g().pressable("OnClickObjectivePanelOk"));
  frames(90);  // the player reaches its first cover
  // The player's gun: the one the HUD's ammo counts.
  kit::AmmoDisplay* ammo = nullptr;
  for (GameObject* root : g().engine().roots()) {
    if (!ammo) ammo = root->getComponentInChildren<kit::AmmoDisplay>();
  }
  ASSERT_TRUE(ammo && ammo->motor.get() && ammo->motor->gun());
  kit::Gun* gun = ammo->motor->gun();
  const Camera* camera = g().engine().mainCamera();
  ASSERT_NE(camera, nullptr);

  // The 3D view: where the camera looks there is floor, wall and a character, each drawn in
  // its shape's colour, found by casting the camera's rays through a grid of pixels.
  const Pixels p = capture();
  const Letterbox box = Letterbox::fit(Canvas::kReferenceSize, glm::vec2(f().size()));
  int floor = 0, wall = 0, character = 0, matched = 0, sampled = 0;
  auto& physics = physics::PhysicsWorld::of(g().engine());
  for (float vy = 0.1f; vy < 0.62f; vy += 0.04f) {
    for (float vx = 0.25f; vx < 0.75f; vx += 0.04f) {
      physics::RaycastHit hit;
      if (!physics.raycast(camera->viewportPointToRay({vx, vy}), 500.f, hit)) continue;
      const Shape* shape = hit.object->getComponent<Shape>();
      if (!shape) continue;
      const glm::vec2 at(box.origin.x + vx * box.size.x, box.origin.y + (1.f - vy) * box.size.y);
      if (f().input().controlAt(at)) continue;  // under a HUD control
      ++sampled;
      if (sameChroma(p.at(at), glm::vec3(shape->color))) {
        ++matched;
        const std::string& name = hit.object->name();
        if (name == "Floor")
          ++floor;
        else if (shape->kind == Shape::Kind::Capsule)
          ++character;
        else if (name.rfind("Block", 0) == 0)
          ++wall;  // the arena's walls
      }
    }
  }
  ASSERT_GT(sampled, 20);
  EXPECT_GT(matched, sampled * 3 / 4);
  EXPECT_GT(floor, 0);
  EXPECT_GT(wall, 0);
  EXPECT_GT(character, 0);

  // The light's shadows: with them on, some of the floor in view (beside the covers and the
  // characters) is darker than the same floor with them off; the setting turns them off.
  ASSERT_EQ(g().settings().get(keys::kShadows), 1);
  g().settings().set(keys::kShadows, 0);
  const Pixels flat = capture();
  g().settings().set(keys::kShadows, 1);
  const Pixels again = capture();
  int floorSeen = 0, shaded = 0, shadedAgain = 0;
  for (float vy = 0.02f; vy < 0.5f; vy += 0.01f) {
    for (float vx = 0.02f; vx < 0.98f; vx += 0.01f) {
      physics::RaycastHit hit;
      if (!physics.raycast(camera->viewportPointToRay({vx, vy}), 500.f, hit)) continue;
      if (hit.object->name() != "Floor") continue;
      const glm::vec2 at(box.origin.x + vx * box.size.x, box.origin.y + (1.f - vy) * box.size.y);
      if (f().input().controlAt(at)) continue;
      ++floorSeen;
      const float off = glm::length(flat.at(at));
      if (glm::length(p.at(at)) < off * 0.8f) ++shaded;
      if (glm::length(again.at(at)) < off * 0.8f) ++shadedAgain;
      EXPECT_LE(glm::length(p.at(at)), off + 0.02f);  // a shadow only ever darkens
    }
  }
  ASSERT_GT(floorSeen, 200);
  EXPECT_GT(shaded, 10);
  EXPECT_GT(shadedAgain, 10);

  // A shadow reaches the foot of what casts it: beside a figure standing on the floor, on the
  // side away from the light, the floor a few centimetres off is darker with shadows on. What
  // keeps a surface from shading itself must not lift the shadows off the feet (a lit gap).
  // Seen from that side, for a moment, so the figure hides none of it.
  {
    Transform& eye = g().engine().mainCamera()->transform();
    const glm::vec3 eyeAt = eye.position();
    const glm::quat eyeTurn = eye.rotation();
    const glm::vec3 light = ShapeRenderer::Light{}.direction;
    const glm::vec3 away = glm::normalize(glm::vec3(light.x, 0.f, light.z));
    constexpr float kRadius = 0.25f;
    const std::array<float, 2> gaps{0.04f, 0.1f};
    const auto pose = [&](glm::vec3 foot) {
      eye.setPosition(foot + away * 4.f + glm::vec3(0.f, 2.f, 0.f));
      eye.lookAt(foot + glm::vec3(0.f, 0.3f, 0.f));
    };
    const auto pixelOf = [&](glm::vec3 world) {
      const glm::vec3 s = camera->worldToScreenPoint(world);
      const glm::vec2 v = camera->screenToViewportPoint(glm::vec2(s));
      return glm::vec2(box.origin.x + v.x * box.size.x, box.origin.y + (1.f - v.y) * box.size.y);
    };
    const auto shadowed = [&](bool on) {
      g().settings().set(keys::kShadows, on ? 1 : 0);
      return capture();
    };
    // A bare spot of floor in view, in no other shadow and under no control.
    std::optional<glm::vec3> foot;
    Pixels bareOff, bareOn;
    for (float vx = 0.3f; vx < 0.75f && !foot; vx += 0.05f) {
      physics::RaycastHit hit;
      eye.setPositionAndRotation(eyeAt, eyeTurn);
      if (!physics.raycast(camera->viewportPointToRay({vx, 0.25f}), 500.f, hit)) continue;
      if (hit.object->name() != "Floor") continue;
      pose(hit.point);
      bareOff = shadowed(false);
      bareOn = shadowed(true);
      bool bare = true;
      for (const float gap : gaps) {
        const glm::vec2 at = pixelOf(hit.point + away * (kRadius + gap));
        bare = bare && !f().input().controlAt(at) &&
               glm::length(bareOn.at(at)) > glm::length(bareOff.at(at)) - 0.02f;
      }
      if (bare) foot = hit.point;
    }
    ASSERT_TRUE(foot.has_value()) << "no bare floor in view";
    GameObject& figure = g().engine().createObject("TestFigure");
    figure.transform().setPosition(*foot);
    figure.addComponent<Shape>(Shape::Kind::Capsule, glm::vec3(2.f * kRadius, 1.8f, 2.f * kRadius),
                               glm::vec4(0.5f, 0.5f, 0.5f, 1.f));
    const Pixels castOff = shadowed(false);
    const Pixels cast = shadowed(true);
    std::array<glm::vec2, gaps.size()> seen{};
    for (std::size_t i = 0; i < gaps.size(); ++i)
      seen[i] = pixelOf(*foot + away * (kRadius + gaps[i]));
    g().engine().destroy(figure);
    eye.setPositionAndRotation(eyeAt, eyeTurn);
    frames(1);
    for (std::size_t i = 0; i < gaps.size(); ++i) {
      SCOPED_TRACE(std::to_string(gaps[i]) + " m from the foot");
      const glm::vec2 at = seen[i];
      ASSERT_LT(glm::length(castOff.at(at) - bareOff.at(at)), 0.02f) << "the figure hides it";
      EXPECT_LT(glm::length(cast.at(at)), glm::length(castOff.at(at)) * 0.8f);
    }
  }

  // A shot in flight leaves a bright streak along the last metres of its path: one crossing
  // the view a few metres out lights the pixels it passes that were darker without it.
  {
    const glm::vec2 view(0.62f, 0.56f);
    const glm::vec2 at(box.origin.x + view.x * box.size.x,
                       box.origin.y + (1.f - view.y) * box.size.y);
    ASSERT_EQ(f().input().controlAt(at), nullptr);
    const Ray ray = camera->viewportPointToRay(view);
    const glm::vec3 across = camera->transform().rotation() * glm::vec3(1, 0, 0);
    physics::RaycastHit hit;
    const float out = physics.raycast(ray, 500.f, hit) ? std::min(hit.distance * 0.5f, 5.f) : 5.f;
    GameObject& shot = g().engine().createObject("TestShot");
    shot.transform().setPosition(ray.origin + ray.direction * out - across * 1.5f);
    auto& projectile = shot.addComponent<kit::Projectile>();
    projectile.direction = across;
    projectile.speed = 60.f;
    projectile.distance = 100.f;
    const Pixels without = capture();
    frames(3);
    const Pixels with = capture();
    g().engine().destroy(shot);
    frames(1);
    const auto brightest = [&](const Pixels& pixels) {
      glm::vec3 best(0.f);
      for (int dy = -12; dy <= 12; ++dy) {
        const glm::vec3 c = pixels.at(at + glm::vec2(0.f, dy));
        if (c.r + c.g > best.r + best.g) best = c;
      }
      return best;
    };
    const glm::vec3 lit = brightest(with), unlit = brightest(without);
    EXPECT_GT(lit.r, 0.97f);
    EXPECT_GT(lit.g, 0.9f);
    EXPECT_GT(lit.r + lit.g, unlit.r + unlit.g + 0.2f);
  }

  // A grenade's blast lights a fireball where it went off (this one hurts nobody).
  {
    // Up against the sky, where nothing of the fight below moves between the captures.
    const glm::vec2 view(0.62f, 0.75f);
    const glm::vec2 at(box.origin.x + view.x * box.size.x,
                       box.origin.y + (1.f - view.y) * box.size.y);
    const Ray ray = camera->viewportPointToRay(view);
    GameObject& thrown = g().engine().createObject("TestGrenade");
    thrown.transform().setPosition(ray.origin + ray.direction * 6.f);
    auto& grenade = thrown.addComponent<kit::Grenade>();
    grenade.gravity = 0.f;
    grenade.damage = 0.f;
    grenade.radius = 1.5f;
    grenade.fuse = 0.05f;
    grenade.onEnable();
    frames(1);
    const Pixels before = capture();
    frames(5);
    const Pixels blast = capture();
    frames(60);
    const Pixels after = capture();
    EXPECT_GT(blast.at(at).r, before.at(at).r + 0.2f);
    EXPECT_LT(glm::length(after.at(at) - before.at(at)), 0.15f);  // it fades away
  }

  // A shot into the world leaves a dark mark on the surface it struck, in front of it.
  {
    const glm::vec2 view(0.45f, 0.3f);
    physics::RaycastHit hit;
    ASSERT_TRUE(physics.raycast(camera->viewportPointToRay(view), 500.f, hit));
    const glm::vec2 at(box.origin.x + view.x * box.size.x,
                       box.origin.y + (1.f - view.y) * box.size.y);
    const Pixels before = capture();
    // Struck a second ago: its sparks and dust are gone, its mark stays.
    kit::ImpactLog::of(g().engine())
        .add(hit.point, hit.normal, kit::ImpactLog::Surface::World, g().engine().time() - 1.0);
    const Pixels marked = capture();
    EXPECT_LT(glm::length(marked.at(at)), glm::length(before.at(at)) * 0.6f)
        << "on " << hit.object->name();
  }

  const int before = gun->ammoInClip;
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, {640.f, 300.f});
  frames(20);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {640.f, 300.f});
  frames(2);
  EXPECT_LT(gun->ammoInClip, before);

  const float fov = camera->fieldOfView;
  click({640.f, 300.f}, SDL_BUTTON_RIGHT);
  frames(30);
  EXPECT_LT(camera->fieldOfView, fov);
  // Zoomed in, the scope's mask blacks out the view's corners and leaves the lens open (the
  // same corners were sky and floor, far from black, before).
  const Pixels zoomed = capture();
  const glm::vec2 lo = box.origin + glm::vec2(6.f), hi = box.origin + box.size - glm::vec2(6.f);
  for (const glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
    EXPECT_LT(glm::length(zoomed.at(corner)), 0.1f) << corner.x << "," << corner.y;
    EXPECT_GT(glm::length(p.at(corner)), 0.2f) << corner.x << "," << corner.y;
  }
  const glm::vec2 centre = box.origin + box.size * 0.5f;
  const glm::vec2 inLens = centre + glm::vec2(0.15f, 0.12f) * box.size.y;
  EXPECT_GT(glm::length(zoomed.at(inLens)), 0.2f);

  key(SDLK_ESCAPE);
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  key(SDLK_ESCAPE);  // resumes
  EXPECT_GT(g().engine().timeScale(), 0.f);

  // R reloads the part-used clip.
  ASSERT_LT(gun->ammoInClip, gun->clipSize);
  key(SDLK_r);
  frames(static_cast<int>(gun->reloadTime * 60.f) + 10);
  EXPECT_EQ(gun->ammoInClip, gun->clipSize);

  // Leaving the window pauses the mission.
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  lost.window.windowID = SDL_GetWindowID(f().window().sdl());
  SDL_PushEvent(&lost);
  frames(2);
  EXPECT_EQ(g().engine().timeScale(), 0.f);
  key(SDLK_ESCAPE);
}

TEST_F(WindowTest, ADragOverNoControlTurnsTheGunOnItsTurntable) {
  g().open("ObjectSelection");
  frames(3);
  GunRotator& rotator = g().controller<GunRotator>();
  const glm::vec2 empty(1100.f, 420.f);  // right of the next arrow, over the 3D view
  ASSERT_EQ(f().input().controlAt(empty), nullptr);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, empty);
  frames(1);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = static_cast<int>(empty.x) + 120;
  move.motion.y = static_cast<int>(empty.y);
  move.motion.xrel = 120;
  SDL_PushEvent(&move);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, empty + glm::vec2(120.f, 0.f));
  frames(3);
  // Dragged by hand, it stops its own slow spin.
  EXPECT_FALSE(rotator.isRotation);
}

// A convex shape standing alone can shade nothing but its own far side, which the light does
// not reach anyway: with the light's map on, not a pixel may come out darker than with it off.
// A face shading itself (the speckle and streaks of acne) fails it. The studio's light grazes
// the faces turned to its camera, where acne is at its worst.
TEST_F(WindowTest, ALoneShapeInTheStudioLooksTheSameWithShadowsOnAndOff) {
  g().open("ObjectSelection");
  frames(3);
  for (GameObject* root : g().engine().roots()) {
    if (root->getComponentInChildren<Shape>(true)) root->setActive(false);
  }
  struct Case {
    const char* what;
    Shape::Kind kind;
    glm::vec3 size, at, degrees;
  };
  g().settings().set(keys::kShadows, 0);
  const Pixels empty = capture();
  const glm::vec3 stand = MenuShowcase::kStand;
  const Case cases[] = {
      {"the turntable",
       Shape::Kind::Box,
       {1.8f, 0.08f, 1.8f},
       stand - glm::vec3(0, 0.6f, 0),
       {0, 30, 0}},
      {"a gun's receiver side on", Shape::Kind::Box, {0.06f, 0.12f, 0.7f}, stand, {0, 90, 0}},
      {"a tilted magazine", Shape::Kind::Box, {0.05f, 0.25f, 0.1f}, stand, {0, 80, 15}},
      {"a figure's body",
       Shape::Kind::Capsule,
       {0.5f, 1.7f, 0.5f},
       stand - glm::vec3(0, 0.7f, 0),
       {0, 0, 0}},
      {"a head", Shape::Kind::Sphere, {0.3f, 0.3f, 0.3f}, stand, {0, 0, 0}},
      {"a barrel", Shape::Kind::Cylinder, {0.05f, 0.f, 0.8f}, stand, {0, 70, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& shape = g().engine().createObject("TestShape");
    shape.transform().setPosition(c.at);
    shape.transform().setEulerAngles(c.degrees);
    shape.addComponent<Shape>(c.kind, c.size, glm::vec4(0.6f, 0.6f, 0.62f, 1.f));
    g().settings().set(keys::kShadows, 0);
    const Pixels off = capture();
    g().settings().set(keys::kShadows, 1);
    const Pixels on = capture();
    g().engine().destroy(shape);
    frames(1);
    int drawn = 0, darker = 0;
    for (int y = 0; y < on.h; ++y) {
      for (int x = 0; x < on.w; ++x) {
        const glm::vec2 at(static_cast<float>(x), static_cast<float>(y));
        if (glm::length(off.at(at) - empty.at(at)) > 0.05f) ++drawn;
        if (glm::length(on.at(at)) < glm::length(off.at(at)) - 0.03f) ++darker;
      }
    }
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(darker, 0);
  }
}

TEST_F(WindowTest, TheWheelScrollsTheListsBarAndAnUnknownSpriteIsLoggedOnce) {
  g().open("ObjectSelection");
  frames(3);
  auto* bar = g().object("ScrollHorizontal").getComponent<Scrollbar>();
  bar->setValue(0.5f);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;  // towards the end of the list
  wheel.wheel.windowID = SDL_GetWindowID(f().window().sdl());
  SDL_PushEvent(&wheel);
  frames(2);
  EXPECT_NEAR(bar->value(), 0.5f + 2.f * CanvasInput::kWheelStep, 1e-5f);

  g().object("LockImage").getComponent<Image>()->sprite = "no-such-sprite";
  g().object("LockImage").setActive(true);
  g().log().takeNew();
  frames(3);
  int lines = 0;
  for (const std::string& line : g().log().takeNew()) {
    if (line.find("no-such-sprite") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1);
}

TEST_F(WindowTest, F12SavesAScreenshotInThePicturesFolder) {
  cp::test::TempDir pictures;
  setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
  toMainMenu();
  key(SDLK_F12);
  unsetenv("XDG_PICTURES_DIR");
  int pngs = 0;
  for (const auto& e : std::filesystem::directory_iterator(pictures.path() / "coverpoint")) {
    if (e.path().extension() == ".png" && e.file_size() > 1000) ++pngs;
  }
  EXPECT_EQ(pngs, 1);
}

TEST(WindowSettings, StoredSizesOutsideWhatAWindowCanUseFallBack) {
  cp::test::TempDir dir;
  Log log;
  SettingsStore store(dir.path(), log);
  EXPECT_EQ(WindowSettings::load(store).width, 1280);
  WindowSettings::saveSize(store, {1600, 900});
  WindowSettings::saveFullscreen(store, true);
  EXPECT_EQ(WindowSettings::load(store).width, 1600);
  EXPECT_EQ(WindowSettings::load(store).height, 900);
  EXPECT_TRUE(WindowSettings::load(store).fullscreen);
  WindowSettings::saveSize(store, {10, 10});  // not a window: not remembered
  EXPECT_EQ(WindowSettings::load(store).width, 1600);
  store.set(keys::kWindowWidth, 5);  // a damaged save
  EXPECT_EQ(WindowSettings::load(store).width, 1280);
}

// The fullscreen size chosen from the display's list comes back after a restart; one the display
// does not offer (another monitor now), half a size or a damaged one is the desktop's own mode.
TEST(WindowSettings, AStoredFullscreenModeTheDisplayLacksFallsBackToTheDesktops) {
  cp::test::TempDir dir;
  Log log;
  const std::vector<glm::ivec2> offered = {{1920, 1080}, {1280, 720}, {1024, 768}};
  {
    SettingsStore store(dir.path(), log);
    store.set(keys::kFullscreenWidth, 1024);
    store.set(keys::kFullscreenHeight, 768);
  }
  SettingsStore store(dir.path(), log);
  bool unknown = true;
  EXPECT_EQ(WindowSettings::fullscreenMode(store, offered, unknown), glm::ivec2(1024, 768));
  EXPECT_FALSE(unknown);
  EXPECT_EQ(WindowSettings::load(store).fullscreenMode, glm::ivec2(1024, 768));
  const struct {
    int w, h;
    bool unknown;
  } cases[] = {{2560, 1440, true}, {1024, 0, false}, {-4, 768, false}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    store.setInt(keys::kFullscreenWidth.name, c.w);
    store.setInt(keys::kFullscreenHeight.name, c.h);
    EXPECT_EQ(WindowSettings::fullscreenMode(store, offered, unknown), glm::ivec2(0));
    EXPECT_EQ(unknown, c.unknown);
  }
}

// The game asks Mesa for its OpenGL thread, but a player (or a bug report's workaround) that
// set the variable either way keeps it.
TEST(GameWindowDriver, TheThreadedDriverIsAskedForUnlessTheEnvironmentSaysEitherWay) {
  const char* before = std::getenv("mesa_glthread");
  const std::optional<std::string> kept =
      before ? std::optional<std::string>(before) : std::nullopt;
  const struct {
    const char* given;  // nullptr: unset
    const char* after;
  } cases[] = {{nullptr, "true"}, {"false", "false"}, {"true", "true"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given ? c.given : "unset");
    if (c.given) {
      setenv("mesa_glthread", c.given, 1);
    } else {
      unsetenv("mesa_glthread");
    }
    GameWindow::preferThreadedDriver();
    const char* now = std::getenv("mesa_glthread");
    ASSERT_NE(now, nullptr);
    EXPECT_STREQ(now, c.after);
  }
  if (kept) {
    setenv("mesa_glthread", kept->c_str(), 1);
  } else {
    unsetenv("mesa_glthread");
  }
}

// Runs the program; returns its exit code and what it printed.
int runProgram(const std::string& arguments, std::string& output, const std::string& env = "") {
  const std::string command = env + COVERPOINT_BINARY + " " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe)) output += buf;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowTest, AWindowScriptPrintsRectsInWindowPixelsAndTakesScreenshots) {
  cp::test::TempDir dir;
  const auto script = dir.path() / "shot.txt";
  const auto png = dir.path() / "menu.png";
  std::ofstream(script) << "pref-int PolicyStatus 1\nwait 5\nprint scene\nscreenshot "
                        << png.string() << "\nprint ui\n";
  std::string out;
  ASSERT_EQ(runProgram("--window --size 1024x768 --data-dir " + dir.path().string() + " --script " +
                           script.string() + " 2>/dev/null",
                       out),
            0)
      << out;
  EXPECT_NE(out.find("\"MainMenu\""), std::string::npos) << out;
  // Play is 320 x 80 at (0, 90) from the centre: at 0.8 times, letterboxed 96 px from the top.
  EXPECT_NE(out.find(R"("path":"Canvas/Play","rect":[384.0,280.0,256.0,64.0])"), std::string::npos)
      << out.substr(0, 2000);
  std::ifstream file(png, std::ios::binary);
  char header[24] = {};
  file.read(header, sizeof header);
  ASSERT_TRUE(file) << "no screenshot";
  EXPECT_EQ(std::string(header + 1, 3), "PNG");
  const auto be32 = [&](int at) {
    return (static_cast<unsigned char>(header[at]) << 24) |
           (static_cast<unsigned char>(header[at + 1]) << 16) |
           (static_cast<unsigned char>(header[at + 2]) << 8) |
           static_cast<unsigned char>(header[at + 3]);
  };
  EXPECT_EQ(be32(16), 1024);
  EXPECT_EQ(be32(20), 768);

  std::string headless;
  EXPECT_EQ(runProgram("--headless --data-dir " + dir.path().string() + " --script " +
                           script.string() + " 2>&1",
                       headless),
            1);
  EXPECT_NE(headless.find("shot.txt:4: screenshot needs a window"), std::string::npos) << headless;
}

TEST_F(WindowTest, WithoutADisplayTheGameSaysSoAndExitsWithCode3) {
  cp::test::TempDir save;
  std::string output;
  EXPECT_EQ(runProgram("--data-dir " + save.path().string() + " 2>&1", output,
                       "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "),
            3);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("no display"), std::string::npos) << output;
  EXPECT_NE(output.find("--headless"), std::string::npos) << output;
}

}  // namespace
}  // namespace cp::window
