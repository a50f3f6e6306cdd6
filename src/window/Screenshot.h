#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cp::window {

// PNG screenshots of the window's frames.
class Screenshot {
 public:
  // Top-down RGBA rows to a PNG file; false with a reason when it cannot be written in full, and
  // then no part of it is left behind.
  static bool writePng(const std::filesystem::path& path, int width, int height,
                       const std::vector<unsigned char>& rgba, std::string& error);
  // `bytes` as the whole of the file at `path`, every write and the close checked; a plain file
  // left partly written is removed.
  static bool writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                        std::string& error);
  // Where F12 puts them: $XDG_PICTURES_DIR/coverpoint/, else ~/Pictures/coverpoint/.
  static std::filesystem::path folder();
  // A file name from the local time, e.g. coverpoint-20260101-120000-123.png.
  static std::string timedName();
};

}  // namespace cp::window
