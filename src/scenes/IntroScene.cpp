/*
 * Builds the opening scene: the title arena as a backdrop, a canvas with the game's name over it,
 * looping menu music, and the SceneManagerLocal and AdManager objects. The build settings then
 * choose what runs on the canvas, either the promotion panel with its PlimGameScript or a Splash,
 * one or the other but not both. Whichever is chosen receives the music object, so the music has
 * to be created before that choice.
 */
#include <glm/gtc/quaternion.hpp>

#include "flow/MenuMusic.h"
#include "flow/Platform.h"
#include "flow/SceneManagerLocal.h"
#include "flow/Splash.h"
#include "flow/TitleFlyover.h"
#include "menus/Catalogue.h"
#include "mission/LevelFile.h"
#include "monetisation/AdManager.h"
#include "monetisation/PlimGameScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/kit/KitFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuShowcase.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SceneBuilders.h"
#include "scenes/TitleArena.h"
#include "state/Game.h"

namespace cp {

namespace {

constexpr float kMenuMusicSeconds = 96.f;

const glm::vec4 kTitleBand{0.02f, 0.03f, 0.05f, 0.55f};

// Makes the look only, a rectangle with a green image and, if a label is given, a text child of
// the same size. The caller adds the Button and its handler, and may change the image afterwards,
// as the ad and the close button do.
GameObject& panelButton(Engine& engine, Transform& parent, const char* name, glm::vec2 at,
                        glm::vec2 size, const char* label = nullptr) {
  GameObject& object = engine.createObject(name, &parent);
  auto& rect = object.addComponent<RectTransform>();
  rect.anchoredPosition = at;
  rect.sizeDelta = size;
  object.addComponent<Image>(glm::vec4{0.15f, 0.6f, 0.25f, 1.f});
  if (label) {
    GameObject& text = engine.createObject("Label", &object.transform());
    text.addComponent<RectTransform>().sizeDelta = size;
    // Two text sizes picked by height: Install, 80 high, gets 32, and Close, 48 high, gets 22.
    text.addComponent<Text>(label).fontSize = size.y >= 70.f ? 32 : 22;
  }
  return object;
}

// The house ad: a full-screen picture of the promoted game (itself a button), an install
// button and a close cross.
void buildPromotionPanel(Engine& engine, Transform& canvas, PlimGameScript& promo) {
  GameObject& panel = engine.createObject("PlimGamePanel", &canvas);
  auto& rect = panel.addComponent<RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta stretch the panel over its whole parent,
  // whatever size the canvas has.
  rect.anchorMin = {0.f, 0.f};
  rect.anchorMax = {1.f, 1.f};
  rect.sizeDelta = {0.f, 0.f};
  // The picture spans -210 to 290 in height. Install below it tops out at -260 + 40 = -220, so the
  // two do not overlap and a press belongs clearly to one of them.
  GameObject& ad = panelButton(engine, panel.transform(), "Ad", {0.f, 40.f}, {900.f, 500.f});
  ad.getComponent<Image>()->sprite = "promotion";
  ad.addComponent<Button>().onClick("OnClickAd", promo, &PlimGameScript::OnClickAd);
  GameObject& install =
      panelButton(engine, panel.transform(), "Install", {0.f, -260.f}, {320.f, 80.f}, "Install");
  install.addComponent<Button>().onClick("OnClickInstall", promo, &PlimGameScript::OnClickInstall);
  GameObject& close =
      panelButton(engine, panel.transform(), "Close", {400.f, 258.f}, {120.f, 48.f}, "Close");
  // Dark on the picture, so the way out is plain to see.
  close.getComponent<Image>()->color = {0.1f, 0.11f, 0.13f, 1.f};
  Button& shut = close.addComponent<Button>();
  shut.onClick("OnCloseAd", promo, &PlimGameScript::OnCloseAd);
  // The Back role lets the player dismiss the ad from the keyboard as well as by pressing the
  // button.
  shut.role = Button::Role::Back;
  MenuWidgets::keepsFocus(panel);
}

}  // namespace

void buildIntroScene(SceneBuild& build) {
  Engine& engine = build.engine();
  Game& game = Game::of(engine);
  const BuildSettings& settings = game.service<Platform>().settings();

  engine.createObject("SceneManagerLocal").addComponent<SceneManagerLocal>();
  engine.createObject("AdManager").addComponent<AdManager>(settings);

  // The source sits on its own object, outside the canvas, so that it can be handed on as one
  // reference.
  GameObject& menuSound = engine.createObject("MenuSound");
  auto& music = menuSound.addComponent<AudioSource>();
  music.clip = AudioClip{"MenuMusic", kMenuMusicSeconds};
  music.loop = true;
  music.volume = MenuMusic::kVolume;
  music.playOnAwake = true;

  GameObject& canvas = engine.createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto& rect = canvas.addComponent<RectTransform>();
  rect.anchorMin = {0.f, 0.f};
  rect.anchorMax = {1.f, 1.f};
  rect.sizeDelta = {0.f, 0.f};
  buildTitleArena(engine, loadCatalogue(game));
  // A dark band behind the name keeps it legible over whatever the arc passes.
  GameObject& band = engine.createObject("TitleBand", &canvas.transform());
  // Thirty taller than the title's box and centred like it, which leaves 15 above and below. It is
  // created before the title so that it lies behind the letters.
  band.addComponent<RectTransform>().sizeDelta = {1280.f, 150.f};
  band.addComponent<Image>(kTitleBand);
  GameObject& title = engine.createObject("Title", &canvas.transform());
  title.addComponent<RectTransform>().sizeDelta = {900.f, 120.f};
  title.addComponent<Text>("Coverpoint").fontSize = theme::kHero;

  if (settings.promotionEnabled) {
    // On the canvas, not on the panel it controls, so hiding the panel does not switch the script
    // off. The panel is left active and is therefore up from the start.
    auto& promo = canvas.addComponent<PlimGameScript>();
    promo.menuSound = menuSound;
    buildPromotionPanel(engine, canvas.transform(), promo);
  } else {
    canvas.addComponent<Splash>().menuSound = menuSound;
  }
}

}  // namespace cp
