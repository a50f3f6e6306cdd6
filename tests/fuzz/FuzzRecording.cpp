// A replay's reading of its recording. Whatever the file holds, it is either refused with the
// line at fault and a short message, or read into a recording whose frames a replay can play:
// in order, within the bounds, and the end last.
#include <cstdlib>
#include <sstream>

#include "FuzzData.h"
#include "app/RecordingFile.h"
#include "app/Replay.h"
#include "app/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::istringstream in{std::string(cp::fuzz::textOf(data, size))};
  cp::app::Recording r;
  try {
    r = cp::app::readRecording(in);
  } catch (const cp::app::RecordingError& e) {
    if (e.line < 1 || std::string(e.what()).size() > 2000) abort();
    return 0;
  }
  if (r.version.empty() || !r.endState.is_object()) abort();
  if (!(r.step >= 0.0001f && r.step <= 1.f)) abort();
  std::uint64_t last = 0;
  for (const cp::app::RecordedInput& input : r.inputs) {
    if (input.frame < last || input.frame > last + cp::app::kMaxFrames) abort();
    last = input.frame;
  }
  if (r.endFrame < last || r.endFrame > static_cast<std::uint64_t>(cp::app::kMaxReplayFrames)) {
    abort();
  }
  return 0;
}
