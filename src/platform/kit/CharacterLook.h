#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/kit/CharacterArms.h"
#include "platform/kit/CharacterPose.h"

namespace cp {
class GameObject;
class Shape;
class Transform;
}  // namespace cp

namespace cp::kit {

class CharacterMotor;
class EnemyAI;
class Gun;
class FigurePart;
class Health;
class HitZone;

// How a character is drawn from moment to moment, on the character's root beside its motor: it
// crouches behind the cover it holds and rises while it shoots, flashes when hit, and falls
// over when it dies (the game takes the body out later). The gun in its hands is drawn turned
// towards what it aims at, and the arms hold it there (CharacterArms); empty hands hang. It
// only sets the poses and flashes of the shapes on the root, its direct children (body, head,
// arms, guns), the parts of a gun's model and its muzzle flash; colliders, the muzzle the shots
// leave from, aim and every rule stay where they are. A soldier ducking behind his cover (the
// motor's duck, which does move his colliders) is drawn as far down as his colliders are.
// A figure of parts (FigurePart) runs with a stride that follows his speed, squats at his
// cover and rocks back when hit.
class CharacterLook : public Behaviour {
 public:
  float riseSeconds = 0.7f;    // how long it stays up after a shot
  float flashSeconds = 0.05f;  // how long the muzzle flash shows
  float radius = 0.35f;        // the body's, for where a fallen body rests
  float aimRate = 240.f;       // degrees a second the drawn gun turns after the aim
  float mostPitch = 50.f;      // degrees the drawn gun tips up or down, at most
  float mostYaw = 35.f;        // degrees it turns aside of the body's heading, at most

  CharacterLook() = default;
  // A copy starts standing and finds its own motor.
  CharacterLook(const CharacterLook& other)
      : Behaviour(other),
        riseSeconds(other.riseSeconds),
        flashSeconds(other.flashSeconds),
        radius(other.radius),
        aimRate(other.aimRate),
        mostPitch(other.mostPitch),
        mostYaw(other.mostYaw) {}
  ~CharacterLook() override = default;

  // How far down it is drawn: in its cover, or ducking behind it (see CharacterMotor).
  float crouch() const;
  float fallDegrees() const;
  // Where the drawn gun points now, degrees: up from level, and to the right of the heading.
  float aimPitch() const { return aimPitch_; }
  float aimYaw() const { return aimYaw_; }
  // The arms as last posed (their joints in the character's space, before a fall).
  const CharacterArms& arms() const { return arms_; }
  // A figure's stance as last posed: its stride, run cycle, crouch and lean.
  const CharacterPose::Stance& stance() const { return stance_; }

  void lateUpdate() override;

 private:
  // A drawn part, found once and looked for again only when the character's tree changes: a
  // direct child of the root, or a piece of a gun's model (one level under a child).
  struct Placed {
    glm::mat4 local{1.f};  // in the character's space
    glm::mat4 inverse{1.f};
    std::uint64_t at = 0;  // the latest movedAt of the transforms `local` was made from
    bool made = false;
  };
  struct Part {
    Ref<GameObject> object;
    Ref<Shape> shape;
    Ref<HitZone> zone;
    Ref<FigurePart> figure;  // the bone a figure's part rides
    Ref<GameObject> model;   // the gun model under it, if any
    std::size_t firstPiece = 0, pieceCount = 0;
    Placed placed;
  };
  struct Piece {
    Ref<GameObject> object;
    Ref<Shape> shape;
    Placed placed;
  };
  void findParts();
  // The part's place in the character's space, from `chain` (the part and the objects between
  // it and the root), made again only when one of them has moved.
  static const Placed& place(Placed& placed, std::initializer_list<const Transform*> chain);
  // Poses every drawn part: the parts sunk by `sink` metres (a crouch or duck), then the fall.
  void apply(float sink, float fall, float flash);
  void showMuzzleFlash(bool on);
  // The muzzle flash of `gun` (none: nullptr).
  Shape* flashOf(const Gun& gun) const;
  // Takes up the gun now in the hands (none: nullptr), when it changed.
  void hold(Gun* gun);
  // Eases the drawn gun's pitch and yaw towards the motor's aim, from where it is drawn.
  void followAim(float dt, float sink);
  // Steps the run cycle at the motor's ground speed and sets the stance for this frame.
  void step(float dt, float sink, double now);

  Ref<CharacterMotor> motor_;
  Ref<Health> health_;
  Ref<EnemyAI> ai_;
  Ref<Shape> muzzleFlash_;  // the one lit now
  CharacterArms arms_;
  // The gun in the hands and what the picture needs of it, taken up when it changes.
  Ref<Gun> held_;
  bool holds_ = false;          // it has hands to hold (GunHold)
  GunModel::Hands hands_;       // in the character's space, as the gun stands unturned
  Ref<Shape> heldFlash_;        // its muzzle flash
  glm::mat4 heldFlashAt_{1.f};  // the flash's place in the character's space
  CharacterPose::Stance stance_;
  float aimPitch_ = 0.f;
  float aimYaw_ = 0.f;
  bool resolved_ = false;
  bool figure_ = false;  // drawn as a figure of parts, not a capsule
  std::vector<Part> parts_;
  std::vector<Piece> pieces_;
  std::uint64_t partsVersion_ = 0;
  bool partsFound_ = false;
  Ref<GameObject> flashMuzzle_;     // the held gun's muzzle, heldFlash_ found under it
  std::uint64_t flashVersion_ = 0;  // its tree version then
  float crouch_ = 0.f;
  float lastHealth_ = -1.f;
  int lastShots_ = -1;
  double lastShotAt_ = -1e9;
  double hitAt_ = -1e9;
  double diedAt_ = -1.0;
};

}  // namespace cp::kit
