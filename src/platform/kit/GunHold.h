#pragma once

#include "platform/engine/Component.h"
#include "platform/kit/GunModel.h"

namespace cp::kit {

// Where the hands of whoever holds a gun take it, in the space of the object it is on: a gun's
// model, or a gun drawn as a single box. Drawing only: the holder's look reaches the arms there.
class GunHold : public Component {
 public:
  GunHold() = default;
  explicit GunHold(const GunModel::Hands& h) : hands(h) {}

  GunModel::Hands hands;
};

}  // namespace cp::kit
