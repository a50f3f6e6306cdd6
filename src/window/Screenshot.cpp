/*
 * Saves a frame's pixels as an opaque PNG, and supplies a folder and a timestamped name to save it
 * under. The functions share no state. writePng() creates missing folders itself and reports
 * failure through its result and the error text.
 */
#include "window/Screenshot.h"

#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace cp::window {

bool Screenshot::writePng(const std::filesystem::path& path, int width, int height,
                          const std::vector<unsigned char>& rgba, std::string& error) {
  // Widened before multiplying, so a large frame does not overflow int: 1920 by 1080 needs
  // 8,294,400 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no frame to write";
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  // Opaque pixels: the frame's alpha is whatever blending left there.
  std::vector<unsigned char> opaque(rgba);
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  // The flip setting is global to the library, so it is set before each write to keep the rows
  // top-down.
  stbi_flip_vertically_on_write(0);
  if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::filesystem::path Screenshot::folder() {
  // A variable that is set but empty counts as unset.
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) {
    return std::filesystem::path(pictures) / "coverpoint";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / "Pictures" / "coverpoint";
}

std::string Screenshot::timedName() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder within the second, 0 to 999, tells apart shots taken in the same second.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::snprintf(buf, sizeof buf, "coverpoint-%04d%02d%02d-%02d%02d%02d-%03d.png",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace cp::window
