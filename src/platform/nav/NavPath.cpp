/*
 * Reads corners out of a flat array, three floats each, and resets the path by its counts.
 */
#include "platform/nav/NavPath.h"

#include <algorithm>
#include <cassert>

namespace cp::nav {

int NavPath::getCorners(glm::vec3* buffer, int bufferSize) const {
  if (buffer != nullptr) {
    // A negative bufferSize counts as 0.
    const int copied = std::min(std::max(bufferSize, 0), cornerCount_);
    for (int i = 0; i < copied; ++i) buffer[i] = corner(i);
  }
  return cornerCount_;
}

glm::vec3 NavPath::corner(int index) const {
  assert(index >= 0 && index < cornerCount_);
  const float* c = &corners_[static_cast<std::size_t>(index) * 3];
  return {c[0], c[1], c[2]};
}

// The arrays keep their old values; with both counts at 0 they are no longer read.
void NavPath::clear() {
  polyCount_ = 0;
  cornerCount_ = 0;
  status_ = NavPathStatus::PathInvalid;
  requestedStart_ = requestedEnd_ = start_ = end_ = glm::vec3(0.0f);
}

}  // namespace cp::nav
