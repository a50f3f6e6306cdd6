#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// What the fuzz targets share: where data/ is, for the files a loader checks against.
namespace cp::fuzz {

inline std::filesystem::path contentDir() {
  if (const char* env = std::getenv("COVERPOINT_DATA"); env && *env) return env;
  return COVERPOINT_SOURCE_DATA;
}

inline std::string_view textOf(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace cp::fuzz
