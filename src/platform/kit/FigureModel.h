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

// What a person looks like: rounded parts (a head with its face, headgear, neck, torso and
// vest, hips, legs and boots, and whatever gear sets a role apart) each riding one bone of a
// 1.8 m skeleton, in the character's space: feet at the origin, +z forward, +x the right.
// The arms are CharacterArms', in the figure's sleeve and glove colours. Drawing only: no
// collider, no rule reads it.
struct FigureModel {
  // The bones a part can ride; the look moves each one (a stride, a crouch, a flinch).
  enum class Bone { hips, torso, head, thighL, thighR, shinL, shinR, footL, footR };
  static constexpr std::array<std::string_view, 9> kBoneNames{
      "hips", "torso", "head", "thighL", "thighR", "shinL", "shinR", "footL", "footR"};
  static constexpr std::size_t kBones = kBoneNames.size();
  // Box: size is the full extent. Sphere: an ellipsoid of that extent. Capsule: diameter x,
  // height y, depth z, standing on its centre's axis. Cylinder: diameter x, length z.
  enum class Kind { box, sphere, capsule, cylinder };
  static constexpr std::array<std::string_view, 4> kKindNames{"box", "sphere", "capsule",
                                                              "cylinder"};

  // The joints the legs bend at, and where the body turns: a person of 1.8 m.
  static constexpr float kHipHeight = 0.93f;
  static constexpr float kKneeHeight = 0.5f;
  static constexpr float kAnkleHeight = 0.09f;
  static constexpr float kHipOut = 0.1f;  // either side of the middle
  static constexpr float kThighLength = kHipHeight - kKneeHeight;
  static constexpr float kShinLength = kKneeHeight - kAnkleHeight;
  static constexpr float kShoulderHeight = 1.45f;
  static constexpr float kShoulderOut = 0.19f;

  struct Piece {
    std::string part;  // what it is: "helmet", "vest", "boot", ...
    Bone bone = Bone::torso;
    Kind kind = Kind::box;
    glm::vec3 size{0.1f};
    glm::vec3 at{0.f};  // its centre, standing still
    float pitch = 0.f;  // degrees about x: positive tips its front down
    glm::vec4 colour{0.5f, 0.5f, 0.5f, 1.f};
  };

  std::string name;
  std::vector<Piece> pieces;
  glm::vec4 sleeve{0.3f, 0.35f, 0.3f, 1.f};
  glm::vec4 gloves{0.15f, 0.15f, 0.15f, 1.f};

  bool empty() const { return pieces.empty(); }
  // Inline, with the rest of the plain data: a loader checks figures without the engine.
  std::size_t count(std::string_view part) const {
    std::size_t n = 0;
    for (const Piece& p : pieces) n += p.part == part ? 1 : 0;
    return n;
  }
  // How far the figure's back stands behind its middle: what a body lies on once it falls.
  float backDepth() const;
  // Where a piece's shape sits in its object's space (the object stands on the piece's centre).
  static glm::mat4 restPose(const Piece& piece);

  // The pieces under `root`: the torso's shape on root itself, the head's on `head` (an object
  // of root's, placed at the head's centre) and every other piece a child of root named after
  // its part, carrying a FigurePart with its bone; then the arms. Returns nothing; the parts
  // are found again by their FigurePart.
  void build(Engine& engine, Transform& root, GameObject& head) const;
};

}  // namespace cp::kit
