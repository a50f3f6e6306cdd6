/*
 * Reads typed values out of a parsed JSON tree, checking kind and range before handing anything
 * over. Each field pairs a JSON value with its document and its path, and stepping to a member or
 * item extends the path. A failed check goes through the document, which throws a DataError placed
 * by looking that path up in the text. Looking up a member also marks it as read, which is how the
 * document later finds members that no loader asked for.
 */
#include "platform/data/DataField.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/data/DataDocument.h"

namespace cp {

namespace {

// The shortest decimal that reads back as the same double: 1.5, 0.1, 1000000000.
std::string shortest(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room and its error code needs no check.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A float needs its own overload: widened to double, 0.1f would print as 0.10000000149011612.
std::string shortest(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <class T>
std::string between(T min, T max) {
  return "must be between " + shortest(min) + " and " + shortest(max);
}

}  // namespace

const std::string& DataField::file() const { return document_->file(); }

// The document's parser builds its paths with this function too and finds a field's place by
// comparing the strings, so both sides must keep spelling paths the same way. Under waves[2], the
// key cover gives waves[2].cover, while 2x gives waves[2]."2x". Quoting also keeps a key that
// contains a dot apart from two nested members.
std::string DataField::memberPath(const std::string& parent, std::string_view key) {
  std::string path = parent;
  if (!path.empty()) path += '.';
  const auto plain = [](std::string_view k) {
    if (k.empty() || std::isdigit(static_cast<unsigned char>(k.front()))) return false;
    return std::all_of(k.begin(), k.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
  };
  if (plain(key)) {
    path += key;
    return path;
  }
  // Any other name (empty, with spaces, dots or control bytes) is quoted as JSON writes it, so
  // the message always names a field and stays one line a terminal shows as it is.
  static constexpr char kHex[] = "0123456789abcdef";
  path += '"';
  for (const char c : key) {
    // Where char is signed, bytes from 0x80 up are negative and would count as control bytes
    // below; as unsigned they pass through, which leaves UTF-8 text intact.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      path += '\\';
      path += c;
    } else if (c == '\n') {
      path += "\\n";
    } else if (c == '\t') {
      path += "\\t";
    } else if (c == '\r') {
      path += "\\r";
    } else if (u < 0x20 || u == 0x7f) {
      path += "\\u00";
      path += kHex[u >> 4];
      path += kHex[u & 0xf];
    } else {
      path += c;
    }
  }
  path += '"';
  return path;
}

std::string DataField::itemPath(const std::string& parent, std::size_t index) {
  std::string path = parent;
  path += '[';
  path += std::to_string(index);
  path += ']';
  return path;
}

// This always ends in a throw, so code after a failed check can rely on the check having held.
void DataField::fail(const std::string& reason) const { document_->fail(path_, reason); }

void DataField::failType(const char* wanted) const {
  fail(std::string("must be ") + wanted + ", got " + excerpt());
}

std::string DataField::excerpt() const {
  switch (value_->type()) {
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "a list of " + std::to_string(value_->size()) + " items";
    case nlohmann::json::value_t::string:
      return "\"" + DataError::excerpt(value_->get_ref<const std::string&>()) + "\"";
    default:
      // Scalars only: a container is never serialised, however it is nested.
      return DataError::excerpt(value_->dump());
  }
}

void DataField::requireObject() const {
  if (!value_->is_object()) failType("an object");
}

// Does not mark the member as read: one that is only tested here is still refused as unknown at
// the end. A value that is not an object gives false, not an error.
bool DataField::has(std::string_view key) const {
  return value_->is_object() && value_->contains(key);
}

DataField DataField::operator[](std::string_view key) const {
  requireObject();
  const auto it = value_->find(key);
  // Where the member should be is the object's own place in the text.
  if (it == value_->end()) document_->fail(memberPath(path_, key), "is missing", path_);
  document_->markRead(*it);
  return DataField(*it, *document_, memberPath(path_, key));
}

// Only an absent member gives nullopt. One written as null is found, so the readers with a
// fallback refuse it as the wrong type instead of using the fallback.
std::optional<DataField> DataField::find(std::string_view key) const {
  requireObject();
  const auto it = value_->find(key);
  if (it == value_->end()) return std::nullopt;
  document_->markRead(*it);
  return DataField(*it, *document_, memberPath(path_, key));
}

std::size_t DataField::size() const {
  if (!value_->is_array()) failType("a list");
  return value_->size();
}

// Items are not marked as read, since the final check looks only for unread object members and
// walks through lists to reach them.
DataField DataField::at(std::size_t index) const {
  if (!value_->is_array()) failType("a list");
  if (index >= value_->size()) fail("has no item " + std::to_string(index));
  return DataField((*value_)[index], *document_, itemPath(path_, index));
}

int DataField::asInt() const {
  return asIntIn(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int DataField::asIntIn(int min, int max) const {
  // The test is on how the number was written: 3 passes, but 3.0 is held as floating point and is
  // refused.
  if (!value_->is_number_integer()) failType("a whole number");
  // The library keeps non-negative numbers unsigned; compare each kind in its own type.
  bool inRange = false;
  if (value_->is_number_unsigned()) {
    const auto v = value_->get<std::uint64_t>();
    // A negative bound must not be cast to unsigned, where it turns huge: without the first test,
    // a max of -1 would let every value through. With min -5 and max 10, a 3 passes on max alone,
    // as no unsigned value lies below a negative min.
    inRange = max >= 0 && v <= static_cast<std::uint64_t>(max) &&
              (min <= 0 || v >= static_cast<std::uint64_t>(min));
  } else {
    const auto v = value_->get<std::int64_t>();
    inRange = v >= min && v <= max;
  }
  if (!inRange) {
    fail("must be between " + std::to_string(min) + " and " + std::to_string(max) + ", got " +
         excerpt());
  }
  return static_cast<int>(value_->get<std::int64_t>());
}

double DataField::asDouble() const {
  if (!value_->is_number()) failType("a number");
  return value_->get<double>();
}

double DataField::asDoubleIn(double min, double max) const {
  const double v = asDouble();
  if (!(v >= min && v <= max)) fail(between(min, max) + ", got " + excerpt());
  return v;
}

float DataField::asFloatIn(float min, float max) const {
  const double v = asDouble();
  // The range is checked on the double, before narrowing, so with finite bounds a value such as
  // 1e300 is refused and never reaches a cast it would overflow.
  if (!(v >= min && v <= max)) fail(between(min, max) + ", got " + excerpt());
  return static_cast<float>(v);
}

bool DataField::asBool() const {
  if (!value_->is_boolean()) failType("true or false");
  return value_->get<bool>();
}

const nlohmann::json& DataField::whole() const {
  // The final check stops at this value and accepts whatever keys lie inside. The mark is the
  // value's address, so it holds for this node of the document's tree and not for a copy.
  document_->markWholeRead(*value_);
  return *value_;
}

std::string DataField::asString() const {
  if (!value_->is_string()) failType("a string");
  return value_->get<std::string>();
}

glm::vec2 DataField::asVec2In(float min, float max) const {
  // A wrong length is reported against the list itself; a bad component is reported under its own
  // path, such as [1] after the list's.
  if (!value_->is_array() || value_->size() != 2) failType("a list of 2 numbers");
  return {at(0).asFloatIn(min, max), at(1).asFloatIn(min, max)};
}

glm::vec3 DataField::asVec3In(float min, float max) const {
  if (!value_->is_array() || value_->size() != 3) failType("a list of 3 numbers");
  return {at(0).asFloatIn(min, max), at(1).asFloatIn(min, max), at(2).asFloatIn(min, max)};
}

// The limits apply only to a value found in the file; the fallback is returned unchecked.
double DataField::doubleOr(std::string_view key, double fallback, double min, double max) const {
  const auto field = find(key);
  return field ? field->asDoubleIn(min, max) : fallback;
}

float DataField::floatOr(std::string_view key, float fallback, float min, float max) const {
  const auto field = find(key);
  return field ? field->asFloatIn(min, max) : fallback;
}

int DataField::intOr(std::string_view key, int fallback, int min, int max) const {
  const auto field = find(key);
  return field ? field->asIntIn(min, max) : fallback;
}

bool DataField::boolOr(std::string_view key, bool fallback) const {
  const auto field = find(key);
  return field ? field->asBool() : fallback;
}

}  // namespace cp
