#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "platform/data/DataError.h"
#include "platform/data/DataField.h"

namespace cp {

// A parsed data file. Parsing cannot be driven into deep recursion or unbounded memory by the
// text: nesting beyond kMaxDepth, files beyond kMaxFileBytes, numbers beyond a double's range
// and repeated keys are refused as DataError with their line and column. The text is kept, so
// later complaints about a field say where it is.
//
// Use read() for a whole file: it hands the root to the loader and then refuses any member
// of any object the loader never asked for.
class DataDocument {
 public:
  static constexpr int kMaxDepth = 64;
  static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

  DataDocument(std::string_view text, std::string file);
  DataDocument(const DataDocument&) = delete;
  DataDocument& operator=(const DataDocument&) = delete;

  // The text of a file, or DataError "cannot be read" / "is larger than ...".
  static std::string readFile(const std::filesystem::path& file);

  // Parses `text` (named `file` in errors), runs `loader` on its root and checks that the loader
  // asked for every member; returns what the loader returns.
  template <class Loader>
  static auto read(std::string_view text, std::string file, Loader&& loader) {
    const DataDocument document(text, std::move(file));
    if constexpr (std::is_void_v<decltype(loader(document.root()))>) {
      std::forward<Loader>(loader)(document.root());
      document.checkAllRead();
    } else {
      auto result = std::forward<Loader>(loader)(document.root());
      document.checkAllRead();
      return result;
    }
  }

  DataField root() const { return DataField(root_, *this, ""); }
  const std::string& file() const { return file_; }

  // The first member of an object that no reader asked for, as a DataError "is not a known
  // field"; nothing when every member was read.
  void checkAllRead() const;

  // A DataError at `path`, with the line and column of the value there when the text had one.
  [[noreturn]] void fail(const std::string& path, const std::string& reason) const {
    fail(path, reason, path);
  }
  // The same, placed where the value at `placePath` starts (a missing member: its object).
  [[noreturn]] void fail(const std::string& path, const std::string& reason,
                         const std::string& placePath) const;
  void markRead(const nlohmann::json& value) const { read_.insert(&value); }
  // Nothing inside `value` is refused as unknown.
  void markWholeRead(const nlohmann::json& value) const { whole_.insert(&value); }

  struct Position {
    int line = 0;
    int column = 0;
  };

 private:
  void checkRead(const nlohmann::json& value, const std::string& path) const;

  std::string file_;
  std::string text_;
  nlohmann::json root_;
  mutable std::unordered_set<const nlohmann::json*> read_;
  mutable std::unordered_set<const nlohmann::json*> whole_;
};

}  // namespace cp
