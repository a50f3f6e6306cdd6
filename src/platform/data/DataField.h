#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace cp {

class DataDocument;

// One value of a data file with the path that leads to it ("waves[2][0].position"). Every
// complaint throws DataError naming the file, that path, the line and column and the reason,
// quoting no more than a short excerpt of the value. Asking for a member marks it as read, so
// the document can refuse the members nobody asked for (a misspelt key).
class DataField {
 public:
  DataField(const nlohmann::json& value, const DataDocument& document, std::string path)
      : value_(&value), document_(&document), path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  const std::string& file() const;
  const nlohmann::json& json() const { return *value_; }

  // Objects. has() only looks; operator[] wants the member, find() takes it when present.
  bool has(std::string_view key) const;
  DataField operator[](std::string_view key) const;
  std::optional<DataField> find(std::string_view key) const;

  // Lists.
  std::size_t size() const;
  DataField at(std::size_t index) const;

  int asInt() const;
  int asIntIn(int min, int max) const;
  double asDouble() const;
  double asDoubleIn(double min, double max) const;
  float asFloatIn(float min, float max) const;
  bool asBool() const;
  std::string asString() const;
  // The value as it stands, taken whole: nothing inside it is refused as unknown (a game state
  // or a save carried through a file as it is).
  const nlohmann::json& whole() const;
  // Lists of 2 or 3 numbers, each within [min, max].
  glm::vec2 asVec2In(float min, float max) const;
  glm::vec3 asVec3In(float min, float max) const;

  // Optional members with a default for when they are absent; present ones are checked alike.
  double doubleOr(std::string_view key, double fallback, double min, double max) const;
  float floatOr(std::string_view key, float fallback, float min, float max) const;
  int intOr(std::string_view key, int fallback, int min, int max) const;
  bool boolOr(std::string_view key, bool fallback) const;

  // How paths are spelled: "steps" + "cover" gives "steps.cover", then item 2 "steps.cover[2]".
  // A name that is not a plain identifier is quoted and escaped as JSON has it: "" for the empty
  // name, "a b", "x\n\u0000y".
  static std::string memberPath(const std::string& parent, std::string_view key);
  static std::string itemPath(const std::string& parent, std::size_t index);

  // "a list of 3 items", "\"abc...\"", "12.5": what a message may quote of this value.
  std::string excerpt() const;
  [[noreturn]] void fail(const std::string& reason) const;

 private:
  [[noreturn]] void failType(const char* wanted) const;
  void requireObject() const;

  const nlohmann::json* value_;
  const DataDocument* document_;
  std::string path_;
};

}  // namespace cp
