// What a person at the window meets, played through SDL events pushed into the window's own
// queue: the mouse on a prison level, the ads, the panels that keep the keyboard, the consent.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/WindowQuestions.h"
#include "flow/Platform.h"
#include "menus/MenuTestSupport.h"
#include "mission/CharacterHealth.h"
#include "mission/GamePlay.h"
#include "monetisation/AdManager.h"
#include "platform/engine/TreeWalk.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerInput.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/RectTransform.h"
#include "state/PrefKeys.h"
#include "window/AdOverlay.h"
#include "window/Frontend.h"

namespace cp::window {
namespace {

using cp::test::MenuGame;

class PlayedByHand : public ::testing::Test {
 protected:
  // `accepted`: the privacy policy answered on an earlier run, so no consent panel comes up.
  void open(bool accepted = true) {
    game.settings().set(keys::kPolicyStatus, accepted ? 1 : 0);
    std::string error;
    FrontendOptions options;
    options.size = glm::ivec2(640, 360);  // half size: the same layout, a quarter of the pixels
    frontend = Frontend::open(game.engine(), game.settings(), game.log(), options, error);
    ASSERT_NE(frontend, nullptr) << error;
    frontend->setQuestions(&questions);
  }
  void TearDown() override { frontend.reset(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frontend->handleEvents();
      game.engine().step(cp::test::kMenuFrame);
      frontend->present();
    }
  }
  void seconds(float s) { frames(static_cast<int>(s / cp::test::kMenuFrame + 0.5f)); }
  Uint32 windowId() { return SDL_GetWindowID(frontend->window().sdl()); }
  void pushButton(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    e.button.windowID = windowId();
    SDL_PushEvent(&e);
  }
  void click(glm::vec2 at) {
    pushButton(SDL_MOUSEBUTTONDOWN, at);
    pushButton(SDL_MOUSEBUTTONUP, at);
    frames(2);
  }
  void click(std::string_view suffix) { click(rectOf(suffix).centre()); }
  void key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.state = SDL_PRESSED;
    e.key.windowID = windowId();
    SDL_PushEvent(&e);
    frames(2);
  }
  void move(glm::ivec2 rel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 320;
    e.motion.y = 180;
    e.motion.xrel = rel.x;
    e.motion.yrel = rel.y;
    e.motion.windowID = windowId();
    SDL_PushEvent(&e);
    frames(2);
  }
  ScreenRect rectOf(std::string_view suffix) {
    return screenRect(*game.object(suffix).getComponent<RectTransform>(),
                      glm::vec2(frontend->size()));
  }
  const GameObject* focused() { return frontend->input().states().focused; }
  sdk::AdsNetwork& ads() { return game.game().service<Platform>().ads(); }
  // The mission of `level` through its briefing's key, and on until the player is in cover.
  GamePlay& toCover(int level) {
    game.k().LevelNo = level;
    game.open("GamePlay");
    frames(2);
    key(SDLK_SPACE);
    GamePlay* gp = GamePlay::current(game.game());
    EXPECT_NE(gp, nullptr);
    const auto* input = gp->motor()->gameObject().getComponent<kit::PlayerInput>();
    for (int i = 0; i < 900 && (input->followHeading || !game.k().OnliFireWhenPlayerIsNotMoving);
         ++i) {
      frames(1);
    }
    EXPECT_FALSE(input->followHeading) << "the player never reached cover";
    return *gp;
  }

  MenuGame game;
  app::WindowQuestions questions{game.game()};
  std::unique_ptr<Frontend> frontend;
};

bool inside(const GameObject* object, const GameObject& panel) {
  return object && (object == &panel || object->transform().isChildOf(panel.transform()));
}

TEST_F(PlayedByHand, TheMouseTurnsThePlayersOwnViewOnAPrisonLevelAndNoCiviliansLook) {
  open();
  game.settings().set(keys::kSenstivitySlider, 0.5f);  // a fresh save's is set by the menu
  GamePlay& gp = toCover(2);
  ASSERT_TRUE(frontend->pointerCaptured());
  kit::FollowCamera& cam = *gp.thirdPersonCamera;
  const float yaw = cam.yaw, pitch = cam.pitch;
  move({150, 0});
  EXPECT_GT(std::remainder(cam.yaw - yaw, 360.f), 5.f) << "150 px to the right turns right";
  move({0, -100});
  EXPECT_LT(cam.pitch - pitch, -3.f) << "the mouse moved up looks up (pitch counts downwards)";
  // Every other character with a look input was left alone.
  const kit::PlayerInput* own = gp.motor()->gameObject().getComponent<kit::PlayerInput>();
  int others = 0;
  forEachObject(game.engine(), [&](GameObject& go) {
    if (const auto* input = go.getComponent<kit::PlayerInput>(); input && input != own) {
      ++others;
      EXPECT_EQ(input->look, glm::vec2(0.f)) << go.path();
    }
  });
  EXPECT_GT(others, 0) << "a prison level has civilians";

  // Escape in the fight pauses it; the pause panel then keeps the keys: G, with no grenade left,
  // would open the store behind it. Escape again resumes.
  key(SDLK_ESCAPE);
  ASSERT_TRUE(gp.PausePanel->activeSelf());
  EXPECT_FALSE(frontend->pointerCaptured()) << "the pointer is let go for the panel";
  game.settings().set(keys::kGrenade, 0);
  key(SDLK_g);
  EXPECT_FALSE(gp.inGameStore->activeSelf());
  key(SDLK_ESCAPE);
  EXPECT_FALSE(gp.PausePanel->activeSelf());
  EXPECT_EQ(game.engine().timeScale(), 1.f);
  key(SDLK_g);
  EXPECT_TRUE(gp.inGameStore->activeSelf()) << "with nothing over the fight, G reaches the HUD";
}

TEST_F(PlayedByHand, AnInterstitialCoversTheMenuAndClosesByItsButtonOnceAllowedOrByEscape) {
  open();
  game.open("MainMenu");
  seconds(0.5f);  // the ads load
  const ScreenRect play = rectOf("Play");
  AdManager::ShowInterstitialAd(game.game());
  frames(1);
  ASSERT_TRUE(frontend->shownAd());
  EXPECT_EQ(frontend->shownAd()->kind, sdk::ShownAd::Kind::interstitial);

  // Drawn over the whole menu: where Play was, the ad's own picture.
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  frontend->capture(rgba, w, h);
  const auto pixel = [&](glm::vec2 p) {
    const unsigned char* c = &rgba[(static_cast<std::size_t>(p.y) * w + static_cast<int>(p.x)) * 4];
    return glm::ivec3(c[0], c[1], c[2]);
  };
  const glm::ivec3 onPlay = pixel(play.centre());
  EXPECT_GT(onPlay.r, 150) << "the ad's warm card, not the menu's blue button";
  EXPECT_LT(onPlay.b, 100);

  // Nothing beneath it can be clicked, and the close button is not there yet.
  const ScreenRect close = AdOverlay::layout(glm::vec2(frontend->size())).close;
  click(play.centre());
  click(close.centre());
  key(SDLK_ESCAPE);
  EXPECT_EQ(game.engine().activeSceneName(), "MainMenu");
  ASSERT_TRUE(frontend->shownAd()) << "closed before its close button showed";

  seconds(3.f);
  ASSERT_TRUE(frontend->shownAd()->closable());
  frontend->capture(rgba, w, h);
  EXPECT_GT(pixel(close.centre()).r, 15) << "the close button is drawn";
  click(close.centre());
  EXPECT_FALSE(frontend->shownAd());
  EXPECT_FALSE(game.find("SettingPanel")->activeSelf()) << "the click went no further";

  seconds(0.5f);  // the next interstitial loads
  AdManager::ShowInterstitialAd(game.game());
  seconds(3.1f);
  key(SDLK_ESCAPE);
  EXPECT_FALSE(frontend->shownAd());
  EXPECT_FALSE(game.find("QuitPanel")->activeSelf()) << "Escape closed the ad, not the menu";

  // And a tap on its close, on a touch screen.
  seconds(0.5f);
  AdManager::ShowInterstitialAd(game.game());
  seconds(3.1f);
  const glm::vec2 tap = close.centre() / glm::vec2(frontend->size());
  for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = tap.x;
    e.tfinger.y = tap.y;
    e.tfinger.windowID = windowId();
    SDL_PushEvent(&e);
  }
  frames(2);
  EXPECT_FALSE(frontend->shownAd());
}

TEST_F(PlayedByHand, ARevivalWatchedOnScreenPaysAtTheVideosEndAndTheFightWaitsForItsClose) {
  open();
  ads().setVideoSeconds(2.0);
  GamePlay& gp = toCover(1);
  kit::Health& health = *gp.playerHealth();
  health.Deal(health.maxHealth * 10.f, false);
  frames(2);
  ASSERT_TRUE(gp.rewardScreen->activeSelf());
  click("RewardScreen/Revive");
  ASSERT_TRUE(frontend->shownAd()) << "Revive put the video on screen";
  EXPECT_EQ(frontend->shownAd()->kind, sdk::ShownAd::Kind::rewardedVideo);
  EXPECT_EQ(AdOverlay::countdown(*frontend->shownAd()), "Reward in 2 s");

  seconds(2.2f);  // watched to the end: the window reports it and the reward lands
  ASSERT_TRUE(frontend->shownAd());
  EXPECT_TRUE(frontend->shownAd()->rewardEarned);
  EXPECT_FALSE(gp.rewardScreen->activeSelf());
  EXPECT_FLOAT_EQ(health.health, health.maxHealth);
  EXPECT_EQ(game.engine().timeScale(), 0.f) << "held while the video is still up";
  seconds(3.f);
  EXPECT_FLOAT_EQ(health.health, health.maxHealth);

  click(AdOverlay::layout(glm::vec2(frontend->size())).close.centre());
  EXPECT_FALSE(frontend->shownAd());
  EXPECT_EQ(game.engine().timeScale(), 1.f);
  EXPECT_TRUE(gp.motor()->isAlive());
  EXPECT_EQ(game.k().gameState, GameConstantLocal::GameState::none);
}

TEST_F(PlayedByHand, TheConsentPanelKeepsTabEnterAndEscapeAndTheMouseOffTheMenuBehind) {
  open(false);
  game.open("MainMenu");
  frames(2);
  GameObject& dialog = game.object("PolicyPanel/ConsentDialog");
  ASSERT_TRUE(dialog.activeInHierarchy());
  for (int i = 0; i < 8; ++i) {
    key(SDLK_TAB);
    EXPECT_TRUE(inside(focused(), dialog)) << "tab " << i << " left the panel";
  }
  key(SDLK_UP);
  EXPECT_TRUE(inside(focused(), dialog));
  // The menu's Settings and Privacy buttons, beside the panel, are out of the pointer's reach.
  click("Settings");
  click("ReviewPolicy");
  EXPECT_FALSE(game.object("SettingPanel").activeSelf());

  key(SDLK_ESCAPE);  // "later": the consent panel closes, nothing else happens
  EXPECT_FALSE(dialog.activeInHierarchy());
  EXPECT_FALSE(game.object("SettingPanel").activeSelf());
  EXPECT_FALSE(game.object("QuitPanel").activeSelf());
  EXPECT_EQ(game.settings().get(keys::kPolicyStatus), 0);

  // Settings opened over the menu keeps the keys in turn, and Escape closes just it.
  click("Settings");
  GameObject& settings = game.object("SettingPanel");
  ASSERT_TRUE(settings.activeSelf());
  key(SDLK_TAB);
  EXPECT_TRUE(inside(focused(), settings));
  key(SDLK_ESCAPE);
  EXPECT_FALSE(settings.activeSelf());
  EXPECT_EQ(game.engine().activeSceneName(), "MainMenu");
  key(SDLK_ESCAPE);  // with nothing open, Escape on the main menu asks whether to quit
  EXPECT_TRUE(game.object("QuitPanel").activeSelf());
  key(SDLK_ESCAPE);
  EXPECT_FALSE(game.object("QuitPanel").activeSelf());
}

TEST_F(PlayedByHand, EscapeClosesTheLockedLevelDialogFirstAndThenGoesBackAScreen) {
  open();
  game.open("LevelSelection");
  seconds(1.f);  // the list slides in
  const glm::vec2 window(frontend->size());
  GameObject* lock = nullptr;
  for (int level = 2; level <= 30 && !lock; ++level) {
    GameObject* l = game.find("Level" + std::to_string(level) + "/Lock");
    if (l && l->activeInHierarchy() &&
        ScreenRect{0.f, 0.f, window.x, window.y}.contains(
            screenRect(*l->getComponent<RectTransform>(), window).centre())) {
      lock = l;
    }
  }
  ASSERT_NE(lock, nullptr) << "a fresh save has locked levels on screen";
  click(screenRect(*lock->getComponent<RectTransform>(), window).centre());
  GameObject& popup = game.object("LockPopup");
  ASSERT_TRUE(popup.activeSelf());
  key(SDLK_TAB);
  EXPECT_TRUE(inside(focused(), popup));
  click("Back");  // beneath the dialog: out of reach
  key(SDLK_ESCAPE);
  EXPECT_FALSE(popup.activeSelf());
  seconds(0.5f);
  EXPECT_EQ(game.engine().activeSceneName(), "LevelSelection");
  key(SDLK_ESCAPE);
  seconds(1.f);
  EXPECT_EQ(game.engine().activeSceneName(), "MainMenu");
}

TEST_F(PlayedByHand, AcceptCanBeClickedOnlyWhileTheBoxIsTicked) {
  open(false);
  game.open("MainMenu");
  frames(2);
  GameObject& dialog = game.object("PolicyPanel/ConsentDialog");
  click("ConsentDialog/Accept");
  EXPECT_TRUE(dialog.activeInHierarchy());
  EXPECT_EQ(game.settings().get(keys::kPolicyStatus), 0);

  click("ConsentDialog/Agree");  // ticked
  click("ConsentDialog/Agree");  // and unticked again
  click("ConsentDialog/Accept");
  EXPECT_EQ(game.settings().get(keys::kPolicyStatus), 0);

  click("ConsentDialog/Agree");
  click("ConsentDialog/Accept");
  EXPECT_FALSE(dialog.activeInHierarchy());
  EXPECT_EQ(game.settings().get(keys::kPolicyStatus), 1);
}

}  // namespace
}  // namespace cp::window
