#include "window/Screenshot.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace cp::window {

bool Screenshot::writePng(const std::filesystem::path& path, int width, int height,
                          const std::vector<unsigned char>& rgba, std::string& error) {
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
  stbi_flip_vertically_on_write(0);
  // Encoded in memory first: stb's own file writer does not look at what fwrite and fclose say,
  // and a full disk would leave an empty file reported as written.
  std::vector<unsigned char> png;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, opaque.data(), width * 4) ||
      png.empty()) {
    error = "cannot encode the picture for " + path.string();
    return false;
  }
  return writeFile(path, png, error);
}

namespace {

// Every byte to `fd`, then the close; 0, or the error number of the first that failed.
int writeAll(int fd, const std::vector<unsigned char>& bytes) {
  int failure = 0;
  for (std::size_t done = 0; done < bytes.size() && failure == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // A file system may report a full disk only when the file is closed.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

}  // namespace

bool Screenshot::writeFile(const std::filesystem::path& path,
                           const std::vector<unsigned char>& bytes, std::string& error) {
  const auto failed = [&](int number) {
    error = "cannot write " + path.string() + ": " + std::strerror(number);
    return false;
  };
  struct stat found {};
  const bool existed = ::stat(path.c_str(), &found) == 0;
  if (!existed || S_ISREG(found.st_mode)) {
    // A plain file is written beside its place and renamed into it: a picture that fails leaves
    // nothing behind, and an older one at the path stays as it was.
    std::string temp = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) {
      ::fchmod(fd, 0644);
      int failure = writeAll(fd, bytes);
      if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
      if (failure == 0) return true;
      ::unlink(temp.c_str());
      return failed(failure);
    }
    if (!existed) return failed(errno);
    // A folder we may not add to, holding a file we may write: write the file itself.
  }
  // A device (/dev/full, a pipe) or the fallback above: never removed, whatever happens.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed(errno);
  const int failure = writeAll(fd, bytes);
  return failure == 0 ? true : failed(failure);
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
