#pragma once

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cp::app {

// A script line that cannot be carried out; the driver adds the file and line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The words of a line: spaces split them, except inside double quotes ("Main Camera" is one
// word), and a # outside quotes starts a comment. An open quote is a ScriptError.
std::vector<std::string> splitWords(const std::string& line);

// A word as a finite float or a 32-bit whole number; anything else is a ScriptError naming
// `what`. The prefs command parses its values with these too.
float parseFloat(const std::string& text, const char* what);
long parseInt(const std::string& text, const char* what);

// Reads up to the next newline, keeping at most `limit` bytes: a file with no newline in it
// (/dev/zero) or one huge line is never taken in whole. `tooLong` says the line went past the
// limit, which the caller reports as "the line is longer than N bytes" (tooLongMessage) and stops;
// the rest of that line is left unread. False at the end of the file.
bool readLimitedLine(std::istream& in, std::string& line, std::size_t limit, bool& tooLong);
std::string tooLongMessage(std::size_t limit);

// Text from a file, shown in a message: at most `limit` bytes, control bytes and bytes that are not
// UTF-8 escaped as \xHH, so a message stays one short, printable line whatever the file holds.
std::string shownExcerpt(std::string_view text, std::size_t limit = 60);

}  // namespace cp::app
