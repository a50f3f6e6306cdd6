// The window's tests run anywhere, a machine without an X server included: SDL's offscreen
// driver draws with EGL and llvmpipe, and the dummy audio driver opens a device that discards.
// A variable set from outside wins, so a test can still be watched under X.
#include <cstdlib>
#include <string>

// Mesa's driver keeps its allocations to the end of the process: the leak check would report
// them, not the game. (Read by AddressSanitizer before main; ASAN_OPTIONS still overrides it.)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const bool kDriversChosen = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The game these tests start as a program of its own opens a window too: it inherits the
  // check's setting (a later option wins over an earlier one).
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string options = given && *given ? std::string(given) + ":" : std::string();
  setenv("ASAN_OPTIONS", (options + "detect_leaks=0").c_str(), 1);
  return true;
}();

}  // namespace
