/*
 * A component that holds a string with its colour and font size, white and 24 unless changed.
 */
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/engine/Component.h"

namespace cp {

class Text : public Component {
 public:
  Text() = default;
  explicit Text(std::string t) : text(std::move(t)) {}
  std::string text;
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  int fontSize = 24;
};

}  // namespace cp
