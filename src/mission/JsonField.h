#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cp {

// A value inside a data file with the path that leads to it ("waves[2][0].position"), so every
// complaint names the file, the field and what is wrong. Errors throw LevelDataError.
class JsonField {
 public:
  JsonField(const nlohmann::json& value, std::string origin, std::string path)
      : value_(&value), origin_(std::move(origin)), path_(std::move(path)) {}

  // Parses a whole file's text; a syntax error names the byte where it stops.
  static nlohmann::json parseText(std::string_view text, const std::string& origin);
  static std::string readFile(const std::string& path);

  const nlohmann::json& json() const { return *value_; }
  const std::string& path() const { return path_; }
  const std::string& origin() const { return origin_; }

  bool has(const char* key) const;
  JsonField operator[](const char* key) const;  // a required member
  JsonField at(std::size_t index) const;
  std::size_t size() const;  // of an array; anything else is an error

  int asInt() const;
  float asFloat() const;
  bool asBool() const;
  std::string asString() const;
  glm::vec3 asVec3() const;
  glm::vec2 asVec2() const;

  float asFloatIn(float min, float max) const;
  int asIntIn(int min, int max) const;

  [[noreturn]] void fail(const std::string& what) const;

 private:
  const nlohmann::json* value_;
  std::string origin_;
  std::string path_;
};

}  // namespace cp
