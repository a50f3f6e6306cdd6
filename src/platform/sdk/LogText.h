#pragma once

#include <string>
#include <string_view>

namespace cp::sdk {

// Text from outside (addresses, ids) goes into log lines through here, so a newline or an escape
// sequence inside it cannot forge a line or garble a terminal.
class LogText {
 public:
  // Printable ASCII is kept; every other byte becomes \xNN. Long input is cut to maxLength bytes
  // of output followed by "...".
  static std::string printable(std::string_view text, std::size_t maxLength = 200);
};

}  // namespace cp::sdk
