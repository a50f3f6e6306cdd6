#include "scenes/TitleArena.h"

#include <glm/gtc/quaternion.hpp>

#include "flow/TitleFlyover.h"
#include "menus/Catalogue.h"
#include "mission/LevelFile.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/KitFactory.h"
#include "scenes/MenuShowcase.h"

namespace cp {

namespace {

// The title's arena: two squads across a strip of open ground, each behind its covers, walls
// round the back. Metres, the missions' scale.
const glm::vec4 kGround{0.56f, 0.5f, 0.4f, 1.f};
const glm::vec4 kConcrete{0.5f, 0.52f, 0.55f, 1.f};
const glm::vec4 kWall{0.46f, 0.4f, 0.34f, 1.f};
const glm::vec4 kCrate{0.45f, 0.33f, 0.2f, 1.f};

void block(Engine& engine, Transform& parent, glm::vec3 at, glm::vec3 size, glm::vec4 colour,
           Shape::Surface surface, float yaw = 0.f) {
  GameObject& b = engine.createObject("Block", &parent);
  b.transform().setPosition(at + glm::vec3(0.f, size.y * 0.5f, 0.f));
  b.transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)));
  b.addComponent<Shape>(Shape::Kind::Box, size, colour).surface = surface;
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

}  // namespace

void buildTitleArena(Engine& engine, const Catalogue& catalogue) {
  GameObject& arena = engine.createObject("TitleArena");
  Transform& a = arena.transform();
  GameObject& ground = engine.createObject("Ground", &a);
  ground.addComponent<Shape>(Shape::Kind::Plane, glm::vec3(70.f, 0.f, 70.f), kGround).surface =
      Shape::Surface::Sand;
  // Round the back of both sides, so the arc always has something behind the fight.
  block(engine, a, {0.f, 0.f, 15.f}, {40.f, 4.f, 0.6f}, kWall, Shape::Surface::Brick);
  block(engine, a, {0.f, 0.f, -15.f}, {40.f, 4.f, 0.6f}, kWall, Shape::Surface::Brick);
  block(engine, a, {-16.f, 0.f, 0.f}, {0.6f, 4.f, 30.f}, kWall, Shape::Surface::Brick);
  block(engine, a, {16.f, 0.f, 0.f}, {0.6f, 4.f, 30.f}, kWall, Shape::Surface::Brick);
  block(engine, a, {-9.f, 0.f, 9.f}, {4.f, 6.f, 4.f}, kConcrete, Shape::Surface::Concrete);
  block(engine, a, {10.f, 0.f, -8.f}, {5.f, 5.f, 4.f}, kConcrete, Shape::Surface::Concrete);
  // The covers: low walls in front of each squad, crates between.
  const float coverLine = 4.f;
  for (const float x : {-4.5f, 0.f, 4.5f}) {
    block(engine, a, {x, 0.f, -coverLine}, {2.2f, 1.1f, 0.5f}, kConcrete, Shape::Surface::Concrete);
    block(engine, a, {x + 0.6f, 0.f, coverLine}, {2.2f, 1.1f, 0.5f}, kConcrete,
          Shape::Surface::Concrete);
  }
  block(engine, a, {-2.3f, 0.f, 0.4f}, {1.f, 1.f, 1.f}, kCrate, Shape::Surface::Wood, 20.f);
  block(engine, a, {2.6f, 0.f, -0.8f}, {1.f, 1.f, 1.f}, kCrate, Shape::Surface::Wood, -15.f);
  block(engine, a, {2.6f, 1.f, -0.8f}, {0.8f, 0.8f, 0.8f}, kCrate, Shape::Surface::Wood, 10.f);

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

}  // namespace cp
