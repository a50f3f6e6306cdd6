#pragma once

#include <stdexcept>
#include <string>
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

}  // namespace cp::app
