#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace cp {

// Whatever is wrong with a data file, in one shape: the file, the field path inside it
// ("waves[2][0].cover"), where in the text (line and column from 1; 0 when the fault was found
// after reading, as a marker off its arena), and the reason. what() reads
// "data/levels/level07.json: waves[2][0].cuver: is not a known field (line 41, column 17)".
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string path, std::string reason, int line = 0, int column = 0);

  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  int line() const { return line_; }
  int column() const { return column_; }

  // At most `limit` bytes of `text`, cut on a character boundary with "..." after, so a message
  // quoting a value from a file stays one short line whatever the file holds.
  static std::string excerpt(std::string_view text, std::size_t limit = 40);
  // A field path as messages show it: a long one (deep nesting, a huge key) keeps only its end,
  // which names the field.
  static std::string shortPath(const std::string& path);

 private:
  std::string file_;
  std::string path_;
  std::string reason_;
  int line_ = 0;
  int column_ = 0;
};

}  // namespace cp
