#pragma once

#include <filesystem>
#include <string_view>

namespace cp::app {

// A fresh save folder under the temporary folder, removed with what is in it: a replay or a
// report plays on a save of its own and never reads or writes the player's.
class ThrowawaySave {
 public:
  // `purpose` goes into the folder's name ("replay", "report"). Throws std::runtime_error when
  // no folder can be made.
  explicit ThrowawaySave(std::string_view purpose);
  ~ThrowawaySave();
  ThrowawaySave(const ThrowawaySave&) = delete;
  ThrowawaySave& operator=(const ThrowawaySave&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace cp::app
