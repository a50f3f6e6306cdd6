#include "scenes/mission/MissionDressing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "mission/CharacterHealth.h"
#include "mission/DoorSwing.h"
#include "mission/LevelGeometry.h"
#include "mission/PrisonDoorHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/kit/KitFactory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Animator.h"
#include "scenes/mission/LevelBuild.h"
#include "scenes/mission/MissionParts.h"

namespace cp {

namespace {

const glm::vec4 kDoorColour{0.26f, 0.28f, 0.31f, 1.f};
// A cell door's bars: round, a hand apart, between flat rails.
constexpr float kBarSpacing = 0.22f;
constexpr float kBarDiameter = 0.045f;
constexpr float kRail = 0.07f;
// A floor slab's thickness under the arena's walkable height.
constexpr float kFloorSlab = 0.2f;
// The padlock falls from its hasp to just above the ground when the door swings open.
constexpr float kPadlockDropClearance = 0.05f;

// Out of the cell: across the door's thin side, towards the lock that hangs outside it.
glm::vec3 doorOutside(const LevelBox& door, glm::vec3 lock) {
  const bool alongZ = door.size.z >= door.size.x;
  const glm::vec3 across = alongZ ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 0.f, 1.f);
  return glm::dot(lock - door.center, across) < 0.f ? -across : across;
}

// The door as two barred leaves, hinged at its ends and meeting in its middle: children 0 and 1
// of `door`, whose local x runs along the door. Shapes only.
void buildGateLeaves(Engine& engine, Transform& door, const LevelBox& box) {
  const float length = std::max(box.size.x, box.size.z);
  const float height = box.size.y;
  const float leaf = length * 0.5f;
  for (const float side : {-1.f, 1.f}) {
    // Hinged at the door's end; the leaf runs from there to the middle.
    GameObject& l = engine.createObject(side < 0.f ? "LeafA" : "LeafB", &door);
    l.transform().setLocalPosition({side * leaf, 0.f, 0.f});
    const auto part = [&](const char* name, Shape::Kind kind, glm::vec3 size, glm::vec3 at,
                          bool upright) {
      GameObject& o = engine.createObject(name, &l.transform());
      o.transform().setLocalPosition(at);
      if (upright) o.transform().setLocalRotation(eulerToQuat({90.f, 0.f, 0.f}));
      o.addComponent<Shape>(kind, size, kDoorColour);
    };
    const float inward = -side;  // from the hinge towards the middle
    for (const float y : {-height * 0.5f + kRail * 0.5f, 0.f, height * 0.5f - kRail * 0.5f}) {
      part("Rail", Shape::Kind::Box, {leaf, kRail, kRail * 0.6f}, {inward * leaf * 0.5f, y, 0.f},
           false);
    }
    part("Stile", Shape::Kind::Box, {kRail, height, kRail}, {0.f, 0.f, 0.f}, false);
    part("Stile", Shape::Kind::Box, {kRail, height, kRail}, {inward * leaf, 0.f, 0.f}, false);
    const int bars = std::max(1, static_cast<int>(leaf / kBarSpacing) - 1);
    const float step = leaf / static_cast<float>(bars + 1);
    for (int b = 1; b <= bars; ++b) {
      part("Bar", Shape::Kind::Cylinder, {kBarDiameter, kBarDiameter, height},
           {inward * step * static_cast<float>(b), 0.f, 0.f}, true);
    }
  }
}

// A platform's frame and deck: steel a shade lighter than the shadow under it, planks on top.
const glm::vec4 kPlatformFrame{0.42f, 0.42f, 0.44f, 1.f};
const glm::vec4 kPlatformDeck{0.46f, 0.38f, 0.28f, 1.f};
constexpr float kPlatformLeg = 0.32f;      // a corner leg's width
constexpr float kPlatformBay = 8.f;        // most metres between two legs
constexpr float kRailingHeight = 1.05f;    // over the deck
constexpr float kRailingPostGap = 3.f;     // most metres between two posts
constexpr float kPlatformOverhang = 0.2f;  // of the deck beyond the legs

// The sides of a platform's deck, in the order dressPlatform walks them: the faces at -z, +z,
// -x and +x.
using PlatformSides = std::array<bool, 4>;

// The sides the player fights over from this deck: with one of his covers on it, each side
// with an enemy of the level beyond it. A rail there would run through his view of the fight.
PlatformSides fightSides(const LevelBox& box, const LevelFile& level) {
  PlatformSides open{};
  const glm::vec3 h = box.size * 0.5f;
  const bool fightsFromIt = std::any_of(level.steps.begin(), level.steps.end(), [&](const auto& s) {
    const glm::vec3 p = s.marker.position - box.center;
    return std::abs(p.x) <= h.x && std::abs(p.z) <= h.z && std::abs(p.y - h.y) <= 0.6f;
  });
  if (!fightsFromIt) return open;
  for (const auto& wave : level.waves) {
    for (const auto& enemy : wave) {
      const glm::vec3 p = enemy.pose.position - box.center;
      open[0] = open[0] || p.z < -h.z;
      open[1] = open[1] || p.z > h.z;
      open[2] = open[2] || p.x < -h.x;
      open[3] = open[3] || p.x > h.x;
    }
  }
  return open;
}

// Dresses a solid block as a raised platform: legs down its corners and along its long sides,
// crossed braces between them, a deck over its top and a railing round the deck, except on the
// sides left open. The block keeps its collider and is drawn darker, as the shade between the
// legs. Shapes only.
void dressPlatform(Engine& engine, GameObject& block, const LevelBox& box,
                   const PlatformSides& open) {
  const glm::vec3 h = box.size * 0.5f;
  if (Shape* body = block.getComponent<Shape>()) {
    body->color = glm::vec4(glm::vec3(body->color) * 0.45f, 1.f);
  }
  Transform& t = block.transform();
  const auto part = [&](const char* name, glm::vec3 size, glm::vec3 at, glm::quat turn,
                        glm::vec4 colour) {
    GameObject& o = engine.createObject(name, &t);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(turn);
    o.addComponent<Shape>(Shape::Kind::Box, size, colour);
  };
  const glm::quat none(1.f, 0.f, 0.f, 0.f);
  // Evenly spaced stops from a to b, no further apart than `most`.
  const auto stops = [](float a, float b, float most) {
    return std::max(1, static_cast<int>(std::ceil((b - a) / most)));
  };
  const float deckTop = h.y + 0.03f;
  part("Deck", {box.size.x + 2.f * kPlatformOverhang, 0.22f, box.size.z + 2.f * kPlatformOverhang},
       {0.f, deckTop - 0.11f, 0.f}, none, kPlatformDeck);
  const float legOut = kPlatformLeg * 0.5f - 0.04f;  // a little proud of the faces
  const float braceTop = h.y - 0.3f, braceBottom = -h.y + 0.2f;
  // The four sides: along x at z = -h.z and +h.z, along z at x = -h.x and +h.x.
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float sign = side % 2 == 0 ? -1.f : 1.f;
    const float half = alongX ? h.x : h.z;
    const float face = (alongX ? h.z : h.x) - legOut + kPlatformLeg * 0.5f;
    const auto at = [&](float along, float y, float out) {
      return alongX ? glm::vec3(along, y, sign * out) : glm::vec3(sign * out, y, along);
    };
    const int bays = stops(-half, half, kPlatformBay);
    const float bay = 2.f * half / static_cast<float>(bays);
    for (int k = 0; k <= bays; ++k) {
      const float along =
          std::clamp(-half + bay * static_cast<float>(k), -half + legOut, half - legOut);
      // The corner legs stand on the sides along x.
      if (alongX || (k > 0 && k < bays)) {
        part("Leg", {kPlatformLeg, box.size.y, kPlatformLeg},
             at(along, 0.f, face - kPlatformLeg * 0.5f), none, kPlatformFrame);
      }
      if (k == bays) break;
      // An X between this leg and the next, on the face.
      const float run = bay, rise = braceTop - braceBottom;
      const float length = std::sqrt(run * run + rise * rise);
      const float angle = std::atan2(rise, run);
      for (const float lean : {1.f, -1.f}) {
        const glm::quat turn = alongX ? glm::angleAxis(lean * angle, glm::vec3(0.f, 0.f, 1.f))
                                      : glm::angleAxis(-lean * angle, glm::vec3(1.f, 0.f, 0.f));
        const glm::vec3 size =
            alongX ? glm::vec3(length, 0.14f, 0.08f) : glm::vec3(0.08f, 0.14f, length);
        part("Brace", size, at(along + bay * 0.5f, (braceTop + braceBottom) * 0.5f, face), turn,
             kPlatformFrame);
      }
    }
    // The railing along this edge of the deck: posts, a hand rail and a knee rail.
    if (open[static_cast<std::size_t>(side)]) continue;
    const float edge = (alongX ? h.z : h.x) + kPlatformOverhang - 0.06f;
    const float reach = half + kPlatformOverhang - 0.06f;
    const int posts = stops(-reach, reach, kRailingPostGap);
    // Round the deck, each side from its first corner up to the next side's.
    const float dir = alongX ? -sign : sign;
    for (int k = 0; k < posts; ++k) {
      const float along =
          dir * (-reach + 2.f * reach * static_cast<float>(k) / static_cast<float>(posts));
      part("Post", {0.07f, kRailingHeight, 0.07f}, at(along, deckTop + kRailingHeight * 0.5f, edge),
           none, kPlatformFrame);
    }
    for (const float y : {kRailingHeight, kRailingHeight * 0.5f}) {
      const glm::vec3 size =
          alongX ? glm::vec3(2.f * reach, 0.06f, 0.06f) : glm::vec3(0.06f, 0.06f, 2.f * reach);
      part("Rail", size, at(0.f, deckTop + y, edge), none, kPlatformFrame);
    }
  }
}

}  // namespace

GameObject& MissionDressing::solidBox(Engine& engine, Transform& parent, const std::string& name,
                                      const LevelBox& box, glm::vec3 origin, glm::vec4 colour,
                                      Shape::Surface surface) {
  GameObject& o = engine.createObject(name, &parent);
  o.transform().setPosition(origin + box.center);
  o.addComponent<Shape>(Shape::Kind::Box, box.size, colour).surface = surface;
  o.addComponent<physics::BoxCollider>(box.size);
  return o;
}

namespace {

// A cover of the arena's look at `box`, under `parent`.
void arenaCover(Engine& engine, const LevelBuild& c, const LevelBox& box, const std::string& name,
                Transform& parent) {
  kit::CoverParams cover;
  cover.name = name;
  cover.parent = &parent;
  cover.position = c.origin + box.center;
  cover.size = box.size;
  cover.color = c.arena.look.cover;
  cover.surface = c.arena.look.coverSurface;
  kit::buildCover(engine, cover);
}

}  // namespace

void MissionDressing::coverSets(Engine& engine, Transform& coverManager, const LevelBuild& c) {
  GameObject& coverSets = engine.createObject(c.name, &coverManager);
  for (std::size_t k = 0; k < c.level.steps.size(); ++k) {
    GameObject& set = engine.createObject("CoverSet" + std::to_string(k), &coverSets.transform());
    for (std::size_t b = 0; b < c.level.steps[k].cover.size(); ++b) {
      arenaCover(engine, c, c.level.steps[k].cover[b], "Cover" + std::to_string(b),
                 set.transform());
    }
    set.setActive(false);
  }
}

GameObject& MissionDressing::prison(Engine& engine, LevelBuild& c) {
  const LevelFile::Prison& data = c.level.prison;
  GameObject& prison = engine.createObject("Prison");
  c.prison = &prison;
  PrisonDoorHandler& handler = prison.addComponent<PrisonDoorHandler>();
  for (std::size_t i = 0; i < data.cell.size(); ++i) {
    solidBox(engine, prison.transform(), "Cell" + std::to_string(i), data.cell[i], c.origin,
             c.arena.look.wall, c.arena.look.wallSurface);
  }
  // Bars, not a wall: shots pass, and the walk out is on the mesh once it swings open.
  GameObject& door = engine.createObject("Door", &prison.transform());
  door.transform().setPosition(c.origin + data.door.center);
  // Its face looks out, the way to the lock; the door's long side is its local x.
  const glm::vec3 out = doorOutside(data.door, data.lock);
  const float outYaw = glm::degrees(std::atan2(out.x, out.z));
  door.transform().setRotation(MissionParts::yawRotation(outYaw));
  buildGateLeaves(engine, door.transform(), data.door);
  Animator& doorAnimation = door.addComponent<Animator>();
  doorAnimation.play("Open");
  doorAnimation.setEnabled(false);
  handler.prisonDoor = doorAnimation;

  kit::PrisonLockParams lock;
  lock.name = "PrisonLock";
  lock.parent = &prison.transform();
  lock.position = c.origin + data.lock;
  lock.health = data.lockHealth;
  lock.faceYawDegrees = outYaw;
  GameObject& lockObject = kit::buildPrisonLock(engine, lock, c.types);
  MissionParts::roleOf(lockObject).IsPrisonDoor = true;
  DoorSwing& swing = door.addComponent<DoorSwing>();
  swing.animator = doorAnimation;
  if (Transform* drawing = lockObject.transform().findChild(kit::kPadlockName)) {
    swing.padlock = drawing->gameObject();
    swing.padlockDrop = data.lock.y - lock.size.y * 0.5f - kPadlockDropClearance;
  }
  return prison;
}

void MissionDressing::props(Engine& engine, LevelBuild& c) {
  GameObject& props = engine.createObject("Props", &c.levelObject->transform());
  c.props = &props;
  const float maxZ = LevelGeometry::levelExtentZ(c.level);
  for (const Arena::Floor& floor : c.arena.floors) {
    const auto f = LevelGeometry::cropFloor(floor, maxZ);
    if (!f) continue;
    LevelBox slab;
    slab.size = {f->maxX - f->minX, kFloorSlab, f->maxZ - f->minZ};
    slab.center = {(f->minX + f->maxX) * 0.5f, f->y - kFloorSlab * 0.5f,
                   (f->minZ + f->maxZ) * 0.5f};
    solidBox(engine, props.transform(), "Floor", slab, c.origin, c.arena.look.floor,
             c.arena.look.floorSurface);
  }
  for (std::size_t b = 0; b < c.arena.blocks.size(); ++b) {
    if (auto cropped = LevelGeometry::cropBox(c.arena.blocks[b], maxZ)) {
      GameObject& block = solidBox(engine, props.transform(), "Block" + std::to_string(b), *cropped,
                                   c.origin, c.arena.look.wall, c.arena.look.wallSurface);
      if (c.arena.isPlatform(static_cast<int>(b))) {
        dressPlatform(engine, block, *cropped, fightSides(*cropped, c.level));
      }
    }
  }
  if (c.prison) c.prison->transform().setParent(&props.transform());
  if (!c.level.hasAlly) return;
  GameObject& alliesRoot = engine.createObject("Allies", &props.transform());
  c.allies = &alliesRoot;
  const auto allyCover = [&](const LevelBox& box, const std::string& name) {
    arenaCover(engine, c, box, name, alliesRoot.transform());
  };
  if (c.level.ally.hasCover) allyCover(c.level.ally.cover, "AllyCover");
  const auto& route = c.level.ally.route;
  for (std::size_t k = 0; k < route.size(); ++k) {
    if (route[k].hasCover) allyCover(route[k].cover, "AllyCover_" + std::to_string(k));
  }
}

}  // namespace cp
