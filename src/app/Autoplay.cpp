#include <iostream>

#include "app/Runner.h"

namespace cp::app {

int runAutoplay(Game&, const RunOptions&) {
  std::cerr << "coverpoint: the autoplay bot is not part of this build yet\n";
  return 1;
}

}  // namespace cp::app
