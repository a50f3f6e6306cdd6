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
#include "state/Game.h"

namespace cp {

namespace {

constexpr float kMenuMusicSeconds = 96.f;

// The title's arena: two squads across a strip of open ground, each behind its covers, walls
// round the back. Metres, the missions' scale.
const glm::vec4 kGround{0.56f, 0.5f, 0.4f, 1.f};
const glm::vec4 kConcrete{0.5f, 0.52f, 0.55f, 1.f};
const glm::vec4 kWall{0.46f, 0.4f, 0.34f, 1.f};
const glm::vec4 kCrate{0.45f, 0.33f, 0.2f, 1.f};
const glm::vec4 kTitleBand{0.02f, 0.03f, 0.05f, 0.55f};

void block(Engine& engine, Transform& parent, glm::vec3 at, glm::vec3 size, glm::vec4 colour,
           float yaw = 0.f) {
  GameObject& b = engine.createObject("Block", &parent);
  b.transform().setPosition(at + glm::vec3(0.f, size.y * 0.5f, 0.f));
  b.transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)));
  b.addComponent<Shape>(Shape::Kind::Box, size, colour);
}

// A soldier at his cover, gun up, facing across the ground (yaw 0 looks down +z).
void soldier(Engine& engine, Transform& parent, const kit::CharacterParams& look,
             const kit::GunModel& gun, glm::vec3 at, float yaw) {
  GameObject& root = engine.createObject("Soldier", &parent);
  root.transform().setPosition(at);
  root.transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)));
  kit::buildFigure(root, look);
  MenuShowcase::heldGun(engine, root, "Gun", gun).setActive(true);
}

void buildArena(Engine& engine, const Catalogue& catalogue) {
  GameObject& arena = engine.createObject("TitleArena");
  Transform& a = arena.transform();
  GameObject& ground = engine.createObject("Ground", &a);
  ground.addComponent<Shape>(Shape::Kind::Plane, glm::vec3(70.f, 0.f, 70.f), kGround);
  // Round the back of both sides, so the arc always has something behind the fight.
  block(engine, a, {0.f, 0.f, 15.f}, {40.f, 4.f, 0.6f}, kWall);
  block(engine, a, {0.f, 0.f, -15.f}, {40.f, 4.f, 0.6f}, kWall);
  block(engine, a, {-16.f, 0.f, 0.f}, {0.6f, 4.f, 30.f}, kWall);
  block(engine, a, {16.f, 0.f, 0.f}, {0.6f, 4.f, 30.f}, kWall);
  block(engine, a, {-9.f, 0.f, 9.f}, {4.f, 6.f, 4.f}, kConcrete);
  block(engine, a, {10.f, 0.f, -8.f}, {5.f, 5.f, 4.f}, kConcrete);
  // The covers: low walls in front of each squad, crates between.
  const float coverLine = 4.f;
  for (const float x : {-4.5f, 0.f, 4.5f}) {
    block(engine, a, {x, 0.f, -coverLine}, {2.2f, 1.1f, 0.5f}, kConcrete);
    block(engine, a, {x + 0.6f, 0.f, coverLine}, {2.2f, 1.1f, 0.5f}, kConcrete);
  }
  block(engine, a, {-2.3f, 0.f, 0.4f}, {1.f, 1.f, 1.f}, kCrate, 20.f);
  block(engine, a, {2.6f, 0.f, -0.8f}, {1.f, 1.f, 1.f}, kCrate, -15.f);
  block(engine, a, {2.6f, 1.f, -0.8f}, {0.8f, 0.8f, 0.8f}, kCrate, 10.f);

  const std::size_t guns = catalogue.guns.size();
  kit::CharacterParams squad;
  squad.figure = catalogue.figure("");
  squad.bodyColor = MenuShowcase::playerColour(0);
  kit::CharacterParams ally = squad;
  ally.figure = catalogue.figure("ally");
  ally.bodyColor = MenuShowcase::playerColour(1);
  soldier(engine, a, squad, catalogue.guns[0].model, {-4.2f, 0.f, -coverLine - 0.7f}, 8.f);
  soldier(engine, a, ally, catalogue.guns[std::min<std::size_t>(4, guns - 1)].model,
          {0.4f, 0.f, -coverLine - 0.7f}, -6.f);
  // The enemy kinds, dressed as the missions dress them: in their figures.
  const float xs[] = {-3.6f, 1.1f, 5.4f};
  for (std::size_t k = 0; k < LevelFile::kEnemyKinds; ++k) {
    kit::CharacterParams enemy;
    enemy.figure = catalogue.figure(LevelFile::kEnemyKindNames[k]);
    soldier(engine, a, enemy,
            catalogue.guns[k == 1 ? guns - 1 : std::min<std::size_t>(2, guns - 1)].model,
            {xs[k], 0.f, coverLine + 0.7f}, 180.f + 10.f * (static_cast<float>(k) - 1.f));
  }

  GameObject& cam = engine.createObject("Main Camera");
  Camera& camera = cam.addComponent<Camera>();
  camera.fieldOfView = 50.f;
  // Late in the day: a deep sky over a warm haze.
  camera.skyTop = {0.2f, 0.3f, 0.52f};
  camera.skyHorizon = {0.86f, 0.66f, 0.5f};
  TitleFlyover& fly = cam.addComponent<TitleFlyover>();
  fly.radius = 13.f;
  fly.height = 4.5f;
  fly.lookHeight = 0.6f;
  fly.startAngle = glm::radians(-150.f);
  fly.turnRate = glm::radians(7.f);
}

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
    text.addComponent<Text>(label).fontSize = size.y >= 70.f ? 32 : 22;
  }
  return object;
}

// The house ad: a full-screen picture of the promoted game (itself a button), an install
// button and a close cross.
void buildPromotionPanel(Engine& engine, Transform& canvas, PlimGameScript& promo) {
  GameObject& panel = engine.createObject("PlimGamePanel", &canvas);
  auto& rect = panel.addComponent<RectTransform>();
  rect.anchorMin = {0.f, 0.f};
  rect.anchorMax = {1.f, 1.f};
  rect.sizeDelta = {0.f, 0.f};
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
  buildArena(engine, loadCatalogue(game));
  // A dark band behind the name keeps it legible over whatever the arc passes.
  GameObject& band = engine.createObject("TitleBand", &canvas.transform());
  band.addComponent<RectTransform>().sizeDelta = {1280.f, 150.f};
  band.addComponent<Image>(kTitleBand);
  GameObject& title = engine.createObject("Title", &canvas.transform());
  title.addComponent<RectTransform>().sizeDelta = {900.f, 120.f};
  title.addComponent<Text>("Coverpoint").fontSize = theme::kHero;

  if (settings.promotionEnabled) {
    auto& promo = canvas.addComponent<PlimGameScript>();
    promo.menuSound = menuSound;
    buildPromotionPanel(engine, canvas.transform(), promo);
  } else {
    canvas.addComponent<Splash>().menuSound = menuSound;
  }
}

}  // namespace cp
