/*
 * Reads typed values out of a parsed JSON tree and turns a mismatch into a LevelDataError that
 * gives the origin, the path and the fault. Text goes from readFile to parseText, and a JsonField
 * is then put over the result; operator[] and at step down, returning a new field with a longer
 * path, and the as... readers convert the value reached. A field keeps a pointer to its value, not
 * a copy, so the parsed document must outlive it.
 */
#include "mission/JsonField.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "mission/LevelDataError.h"
#include "mission/LevelTable.h"

namespace cp {

nlohmann::json JsonField::parseText(std::string_view text, const std::string& origin) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw LevelDataError(origin + ": not valid JSON at byte " + std::to_string(e.byte) + ": " +
                         e.what());
  }
}

std::string JsonField::readFile(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk, so the byte offset parseText reports matches
  // the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LevelDataError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void JsonField::fail(const std::string& what) const {
  throw LevelDataError(origin_ + ": " + (path_.empty() ? std::string("(top)") : path_) + ": " +
                       what);
}

bool JsonField::has(const char* key) const { return value_->is_object() && value_->contains(key); }

JsonField JsonField::operator[](const char* key) const {
  if (!value_->is_object()) fail("must be an object");
  const std::string sub = path_.empty() ? std::string(key) : path_ + "." + key;
  auto it = value_->find(key);
  // This temporary field borrows the parent's value but carries the child's path: key "yaw" under
  // "start" is reported as "start.yaw: missing".
  if (it == value_->end()) JsonField(*value_, origin_, sub).fail("missing");
  return JsonField(*it, origin_, sub);
}

std::size_t JsonField::size() const {
  if (!value_->is_array()) fail("must be a list");
  return value_->size();
}

JsonField JsonField::at(std::size_t index) const {
  if (!value_->is_array()) fail("must be a list");
  // The index is not checked here, so callers keep it below size(), as asVec3 does by testing for
  // 3 entries first.
  return JsonField((*value_)[index], origin_, path_ + "[" + std::to_string(index) + "]");
}

int JsonField::asInt() const {
  // A number written as 3.0 is stored as floating point, so it is refused although it is whole.
  if (!value_->is_number_integer()) fail("must be a whole number");
  const auto v = value_->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) fail("out of range");
  return static_cast<int>(v);
}

float JsonField::asFloat() const {
  if (!value_->is_number()) fail("must be a number");
  const double v = value_->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e6) fail("out of range");
  return static_cast<float>(v);
}

bool JsonField::asBool() const {
  if (!value_->is_boolean()) fail("must be true or false");
  return value_->get<bool>();
}

std::string JsonField::asString() const {
  if (!value_->is_string()) fail("must be a text");
  return value_->get<std::string>();
}

glm::vec3 JsonField::asVec3() const {
  if (!value_->is_array() || value_->size() != 3) fail("must be a list of 3 numbers");
  return {at(0).asFloat(), at(1).asFloat(), at(2).asFloat()};
}

glm::vec2 JsonField::asVec2() const {
  if (!value_->is_array() || value_->size() != 2) fail("must be a list of 2 numbers");
  return {at(0).asFloat(), at(1).asFloat()};
}

float JsonField::asFloatIn(float min, float max) const {
  const float v = asFloat();
  // Both limits are allowed. The value is already a float here, so 0.05 in a file equals a limit
  // of 0.05f.
  if (v < min || v > max) {
    fail("must be between " + LevelTable::shortestFloat(min) + " and " +
         LevelTable::shortestFloat(max) + ", got " + LevelTable::shortestFloat(v));
  }
  return v;
}

int JsonField::asIntIn(int min, int max) const {
  const int v = asInt();
  if (v < min || v > max) {
    fail("must be between " + std::to_string(min) + " and " + std::to_string(max) + ", got " +
         std::to_string(v));
  }
  return v;
}

}  // namespace cp
