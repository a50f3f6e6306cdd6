/*
 * Ties a uniquely named folder to an object's lifetime.
 */
#include "app/ThrowawaySave.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace cp::app {

ThrowawaySave::ThrowawaySave(std::string_view purpose) {
  namespace fs = std::filesystem;
  std::string pattern =
      (fs::temp_directory_path() / ("coverpoint-" + std::string(purpose) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot make a folder for the " + std::string(purpose) + "'s save");
  }
  // mkdtemp has filled in the X's in place, so pattern now holds the real folder name.
  path_ = pattern;
}

ThrowawaySave::~ThrowawaySave() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace cp::app
