#include "platform/data/DataDocument.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace cp {

namespace {

using nlohmann::json;

// A pointer into the text that tells the builder how far the parser has read, so each value's
// start can be found: the library's events carry no positions of their own.
class TrackedChar {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChar() = default;
  TrackedChar(const char* at, const char** reached) : at_(at), reached_(reached) {}
  reference operator*() const { return *at_; }
  TrackedChar& operator++() {
    ++at_;
    *reached_ = at_;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChar& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  const char** reached_ = nullptr;
};

std::string childPath(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

std::string indexPath(const std::string& parent, std::size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

// The library's own wording of a syntax error without its prefix, and with the text it quotes
// cut short: an unterminated string would otherwise be quoted whole.
std::string syntaxReason(const std::string& what, const std::string& lastToken) {
  std::string reason = what;
  if (reason.rfind("[json.exception.", 0) == 0) reason.erase(0, reason.find(']') + 1);
  if (const auto at = reason.find("parse error"); at != std::string::npos) {
    const auto colon = reason.find(": ", at);
    if (colon != std::string::npos) reason.erase(0, colon + 2);
  }
  const std::string quoted = "; last read: '" + lastToken + "'";
  if (const auto at = reason.find(quoted); at != std::string::npos) {
    reason.replace(at, quoted.size(), "; last read: '" + DataError::excerpt(lastToken) + "'");
  }
  while (!reason.empty() && reason.front() == ' ') reason.erase(0, 1);
  return "not valid JSON: " + DataError::excerpt(reason, 200);
}

}  // namespace

// Builds the tree from the parser's events, noting where each value starts, and stops at the
// first event that breaks a rule. The library's parser keeps its own nesting on the heap; the
// depth limit keeps everything after it (copies, comparisons, the unread-member walk) shallow.
class DataDocumentBuilder {
 public:
  using string_t = json::string_t;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using binary_t = json::binary_t;

  DataDocumentBuilder(DataDocument& document, std::string_view text)
      : document_(document),
        text_(text),
        reached_(text.data()),
        scannedFrom_(text.data()),
        start_(text.data()),
        counted_(text.data()),
        lineStart_(text.data()) {}

  const char** reached() { return &reached_; }

  bool null() { return put(json(nullptr)); }
  bool boolean(bool value) { return put(json(value)); }
  bool number_integer(number_integer_t value) { return put(json(value)); }
  bool number_unsigned(number_unsigned_t value) { return put(json(value)); }
  bool number_float(number_float_t value, const string_t&) { return put(json(value)); }
  bool string(string_t& value) { return put(json(std::move(value))); }
  bool binary(binary_t&) { return put(json(nullptr)); }  // JSON text holds none

  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& name) {
    markStart();
    json& object = *open_.back().value;
    if (object.contains(name)) {
      fail(childPath(open_.back().path, name),
           "\"" + DataError::excerpt(name) + "\" is given twice in this object");
    }
    pendingKey_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t byte, const std::string& lastToken,
                   const nlohmann::detail::exception& error) {
    if (error.id == 406) {
      markStart();
      fail(nextPathOrRoot(),
           "number beyond the range of a double: " + DataError::excerpt(lastToken));
    }
    // A broken text is found by its line and column; the field the parser was in when it
    // stopped may not be the one at fault, so none is named.
    // The library counts the byte it stopped on; report that byte itself.
    DataDocument::Position at = positionOf(text_.data() + std::min(byte, text_.size()));
    if (at.column > 1) --at.column;
    fail("", syntaxReason(error.what(), lastToken), at);
  }

 private:
  struct Open {
    json* value;
    std::string path;
  };

  // The next value starts at the first byte after the last event that is no blank or separator.
  void markStart() {
    const char* p = scannedFrom_;
    const char* end = text_.data() + text_.size();
    while (p < end &&
           (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',' || *p == ':')) {
      ++p;
    }
    start_ = p;
    scannedFrom_ = reached_;
  }

  DataDocument::Position positionOf(const char* p) {
    // Positions only move forward, so lines are counted once over the whole text.
    if (p < counted_) {
      counted_ = text_.data();
      line_ = 1;
      lineStart_ = counted_;
    }
    for (; counted_ < p; ++counted_) {
      if (*counted_ == '\n') {
        ++line_;
        lineStart_ = counted_ + 1;
      }
    }
    return {line_, static_cast<int>(p - lineStart_) + 1};
  }

  std::string nextPathOrRoot() const { return open_.empty() ? std::string() : nextPath(); }

  std::string nextPath() const {
    const Open& parent = open_.back();
    if (parent.value->is_object()) return childPath(parent.path, pendingKey_);
    return indexPath(parent.path, parent.value->size());
  }

  json& place(json&& value, std::string& path) {
    if (open_.empty()) {
      document_.root_ = std::move(value);
      path.clear();
      return document_.root_;
    }
    Open& parent = open_.back();
    path = nextPath();
    if (parent.value->is_object()) return (*parent.value)[pendingKey_] = std::move(value);
    parent.value->push_back(std::move(value));
    return parent.value->back();
  }

  bool put(json&& value) {
    markStart();
    std::string path;
    place(std::move(value), path);
    document_.positions_.emplace(std::move(path), positionOf(start_));
    return true;
  }

  bool open(json&& container) {
    markStart();
    if (open_.size() >= static_cast<std::size_t>(DataDocument::kMaxDepth)) {
      const DataDocument::Position at = positionOf(start_);
      fail(nextPathOrRoot(),
           "nested deeper than " + std::to_string(DataDocument::kMaxDepth) + " levels", at);
    }
    std::string path;
    json& placed = place(std::move(container), path);
    document_.positions_.emplace(path, positionOf(start_));
    open_.push_back({&placed, std::move(path)});
    return true;
  }

  bool close() {
    scannedFrom_ = reached_;
    open_.pop_back();
    return true;
  }

  [[noreturn]] void fail(const std::string& path, const std::string& reason) {
    fail(path, reason, positionOf(start_));
  }
  [[noreturn]] void fail(const std::string& path, const std::string& reason,
                         DataDocument::Position at) {
    throw DataError(document_.file_, path, reason, at.line, at.column);
  }

  DataDocument& document_;
  std::string_view text_;
  const char* reached_;      // how far the parser has read
  const char* scannedFrom_;  // where the parser had read to at the last event
  const char* start_;
  const char* counted_;
  const char* lineStart_;
  int line_ = 1;
  std::vector<Open> open_;
  std::string pendingKey_;
};

DataDocument::DataDocument(std::string_view text, std::string file) : file_(std::move(file)) {
  if (text.size() > kMaxFileBytes) {
    throw DataError(file_, "", "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  }
  DataDocumentBuilder builder(*this, text);
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  json::sax_parse(TrackedChar(begin, builder.reached()), TrackedChar(end, builder.reached()),
                  &builder);
}

std::string DataDocument::readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(file.string(), "", "cannot be read");
  // Read no more than the limit allows, so a device or an endless pipe cannot fill memory.
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
      throw DataError(file.string(), "",
                      "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    }
  }
  if (in.bad()) throw DataError(file.string(), "", "cannot be read");
  return text;
}

void DataDocument::fail(const std::string& path, const std::string& reason,
                        const std::string& placePath) const {
  const auto it = positions_.find(placePath);
  if (it == positions_.end()) throw DataError(file_, path, reason);
  throw DataError(file_, path, reason, it->second.line, it->second.column);
}

void DataDocument::checkAllRead() const { checkRead(root_, ""); }

void DataDocument::checkRead(const json& value, const std::string& path) const {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string member = childPath(path, it.key());
      if (!read_.count(&*it)) fail(member, "is not a known field");
      checkRead(*it, member);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) checkRead(value[i], indexPath(path, i));
  }
}

}  // namespace cp
