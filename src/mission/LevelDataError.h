#pragma once

#include <stdexcept>
#include <string>

namespace cp {

// A level, arena or level-table file the game cannot play: the message names the file, the
// field and what is wrong ("data/levels/level07.json: waves[2]: a wave needs at least one
// enemy").
class LevelDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace cp
