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

// Line and column (from 1) of a byte of the text, counted only when a message needs them.
DataDocument::Position positionIn(std::string_view text, const char* at) {
  DataDocument::Position pos{1, 1};
  const char* lineStart = text.data();
  for (const char* p = text.data(); p < at; ++p) {
    if (*p == '\n') {
      ++pos.line;
      lineStart = p + 1;
    }
  }
  pos.column = static_cast<int>(at - lineStart) + 1;
  return pos;
}

}  // namespace

// Turns the parser's events into the tree and stops at the first event that breaks a rule. The
// library's parser keeps its own nesting on the heap; the depth limit keeps everything after it
// (copies, comparisons, the unread-member walk) shallow.
//
// Where values start is not kept: a message that needs a field's place parses the text again
// in the locating mode, which builds nothing and stops at the value with that path. Errors are
// rare and loads are not, so paths are only spelled out on the way to a message.
class DataDocumentBuilder {
 public:
  using string_t = json::string_t;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using binary_t = json::binary_t;

  // Builds into `root`, or with `root` null finds where the value at `*target` starts.
  DataDocumentBuilder(std::string_view text, const std::string& file, json* root,
                      const std::string* target = nullptr)
      : text_(text),
        file_(file),
        root_(root),
        target_(target),
        reached_(text.data()),
        scannedFrom_(text.data()),
        start_(text.data()) {}

  void run() {
    const char* begin = text_.data();
    const char* end = text_.data() + text_.size();
    json::sax_parse(TrackedChar(begin, &reached_), TrackedChar(end, &reached_), this);
  }
  // In the locating mode: where the target starts, or null when the text has no such value.
  const char* found() const { return found_; }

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
    if (root_ && open_.back().value->contains(name)) {
      pendingKey_ = name;
      fail(nextPath(), "\"" + DataError::excerpt(name) + "\" is given twice in this object");
    }
    pendingKey_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t byte, const std::string& lastToken,
                   const nlohmann::detail::exception& error) {
    if (!root_) return false;
    if (error.id == 406) {
      markStart();
      fail(nextPath(), "number beyond the range of a double: " + DataError::excerpt(lastToken));
    }
    // A broken text is found by its line and column; the field the parser was in when it
    // stopped may not be the one at fault, so none is named. The library counts the byte it
    // stopped on; report that byte itself.
    DataDocument::Position at = positionIn(text_, text_.data() + std::min(byte, text_.size()));
    if (at.column > 1) --at.column;
    throw DataError(file_, "", syntaxReason(error.what(), lastToken), at.line, at.column);
  }

 private:
  // An object or list being read, and where it sits in the one that holds it.
  struct Open {
    json* value = nullptr;  // null in the locating mode
    bool isObject = false;
    std::size_t count = 0;  // members or items so far
    bool byKey = false;
    std::string key;
    std::size_t index = 0;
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

  static void append(std::string& path, const Open& o) {
    path = o.byKey ? DataField::memberPath(path, o.key) : DataField::itemPath(path, o.index);
  }

  // The path of the value the parser is about to hand over.
  std::string nextPath() const {
    std::string path;
    if (open_.empty()) return path;
    for (std::size_t i = 1; i < open_.size(); ++i) append(path, open_[i]);
    append(path, where());
    return path;
  }

  // The place of the next value in the innermost open object or list.
  Open where() const {
    const Open& parent = open_.back();
    Open at;
    at.byKey = parent.isObject;
    if (parent.isObject) at.key = pendingKey_;
    at.index = parent.count;
    return at;
  }

  bool isTarget() const { return !root_ && nextPath() == *target_; }

  json* place(json&& value) {
    if (!root_) {
      if (!open_.empty()) ++open_.back().count;
      return nullptr;
    }
    if (open_.empty()) {
      *root_ = std::move(value);
      return root_;
    }
    Open& parent = open_.back();
    ++parent.count;
    if (parent.isObject) return &((*parent.value)[pendingKey_] = std::move(value));
    parent.value->push_back(std::move(value));
    return &parent.value->back();
  }

  bool put(json&& value) {
    markStart();
    if (isTarget()) return stopHere();
    place(std::move(value));
    return true;
  }

  bool open(json&& container) {
    markStart();
    if (isTarget()) return stopHere();
    if (open_.size() >= static_cast<std::size_t>(DataDocument::kMaxDepth)) {
      fail(nextPath(), "nested deeper than " + std::to_string(DataDocument::kMaxDepth) + " levels");
    }
    const bool isObject = container.is_object();
    Open entry = open_.empty() ? Open() : where();
    entry.isObject = isObject;
    entry.count = 0;
    entry.value = place(std::move(container));
    open_.push_back(std::move(entry));
    return true;
  }

  bool close() {
    scannedFrom_ = reached_;
    open_.pop_back();
    return true;
  }

  bool stopHere() {
    found_ = start_;
    return false;
  }

  [[noreturn]] void fail(const std::string& path, const std::string& reason) const {
    const DataDocument::Position at = positionIn(text_, start_);
    throw DataError(file_, path, reason, at.line, at.column);
  }

  std::string_view text_;
  const std::string& file_;
  json* root_;
  const std::string* target_;
  const char* reached_;      // how far the parser has read
  const char* scannedFrom_;  // where the parser had read to at the last event
  const char* start_;        // where the value of the current event starts
  const char* found_ = nullptr;
  std::vector<Open> open_;
  std::string pendingKey_;
};

DataDocument::DataDocument(std::string_view text, std::string file)
    : file_(std::move(file)), text_(text) {
  if (text.size() > kMaxFileBytes) {
    throw DataError(file_, "", "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  }
  DataDocumentBuilder(text_, file_, &root_).run();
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
  DataDocumentBuilder locator(text_, file_, nullptr, &placePath);
  locator.run();
  if (!locator.found()) throw DataError(file_, path, reason);
  const Position at = positionIn(text_, locator.found());
  throw DataError(file_, path, reason, at.line, at.column);
}

void DataDocument::checkAllRead() const { checkRead(root_, ""); }

void DataDocument::checkRead(const json& value, const std::string& path) const {
  if (whole_.count(&value)) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string member = DataField::memberPath(path, it.key());
      if (!read_.count(&*it)) fail(member, "is not a known field");
      checkRead(*it, member);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      checkRead(value[i], DataField::itemPath(path, i));
  }
}

}  // namespace cp
