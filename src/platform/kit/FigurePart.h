#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/kit/FigureModel.h"

namespace cp::kit {

// Which bone of a figure a drawn part rides, and where its shape sits on its object while the
// figure stands still; the character's look moves it with the bone.
class FigurePart : public Component {
 public:
  FigurePart() = default;
  FigurePart(FigureModel::Bone b, const glm::mat4& rest) : bone(b), restPose(rest) {}

  FigureModel::Bone bone = FigureModel::Bone::torso;
  glm::mat4 restPose{1.f};
};

}  // namespace cp::kit
