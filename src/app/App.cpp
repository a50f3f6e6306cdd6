#include "app/App.h"

#include <cstdio>

namespace cp::app {

int run(int, char**) {
  std::puts("coverpoint " COVERPOINT_VERSION);
  return 0;
}

}  // namespace cp::app
