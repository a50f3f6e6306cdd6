#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace cp {
class Engine;
class GameObject;
class Transform;
}  // namespace cp

namespace cp::kit {

// What a gun looks like: a handful of plain parts (receiver, barrel, stock, ...) in the gun's
// own space, metres, +z towards the muzzle, +y up, the origin where the gun is held. Drawing
// only: a model carries no collider and no rule reads it, so a gun looks the same whether a
// character holds it or it turns on a stand.
struct GunModel {
  enum class Part {
    receiver,
    barrel,
    stock,
    grip,
    magazine,
    scope,
    sight,
    handguard,
    foregrip,
    bipod,
    muzzle
  };
  static constexpr std::array<std::string_view, 11> kPartNames{
      "receiver", "barrel",    "stock",    "grip",  "magazine", "scope",
      "sight",    "handguard", "foregrip", "bipod", "muzzle"};
  // Box: size is the full extent. Cylinder: diameter size.x, length size.z, along +z.
  enum class Kind { box, cylinder };

  struct Piece {
    Part part = Part::receiver;
    Kind kind = Kind::box;
    glm::vec3 size{0.05f};
    glm::vec3 at{0.f};
    float pitch = 0.f;  // degrees about x: positive tips the front down, the foot back (a grip)
    glm::vec4 colour{0.15f, 0.15f, 0.17f, 1.f};
  };
  // The object under a gun that holds its parts; the holder's look poses them with the gun.
  static constexpr std::string_view kModelName = "Model";

  // Where a rifleman's hands go, in the gun's space: the trigger hand round the grip, the other
  // under the front, on the foregrip, else under the handguard, else under whatever reaches
  // that far forward (a barrel, a bullpup's receiver). Never nearer the grip than a hand's
  // width and a half, nor past the muzzle.
  struct Hands {
    glm::vec3 grip{0.f};
    glm::vec3 support{0.f};
  };

  std::vector<Piece> pieces;

  bool empty() const { return pieces.empty(); }
  // Inline, with the rest of the plain data: a loader checks models without the engine.
  bool has(Part part) const {
    for (const Piece& p : pieces) {
      if (p.part == part) return true;
    }
    return false;
  }
  // The front of the foremost barrel or muzzle piece, on its axis: where a shot's flash shows.
  // The origin when the model has none.
  glm::vec3 muzzlePoint() const;
  // The box round every piece (unturned pieces are exact, raked ones are bounded loosely).
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;
  // The same gun in a marksman's hands: a scope on top when it has none.
  GunModel scoped() const;
  Hands hands() const;
  // The hands on a gun drawn as a single box of `size` (centred on the origin).
  static Hands boxHands(glm::vec3 size);

  static std::string_view partName(Part part) { return kPartNames[static_cast<int>(part)]; }

  // The parts as children of a "Model" object under `gun`, scaled by `scale`, the model carrying
  // a GunHold with hands(); returns it.
  GameObject& build(Engine& engine, Transform& gun, float scale = 1.f) const;
};

}  // namespace cp::kit
