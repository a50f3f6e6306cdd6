/*
 * Takes a script line from stream to values: a byte-capped reader fetches it, the splitter cuts it
 * into words, and the parsers turn a word into a number. Bad numbers and open quotes leave as
 * ScriptError, while an overlong line is reported through a flag. Nothing is kept between calls.
 */
#include "app/ScriptLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <istream>

#include "platform/engine/Utf8.h"

namespace cp::app {

// strtof also accepts "inf" and "nan", which is why the result must pass isfinite as well.
float parseFloat(const std::string& text, const char* what) {
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // strtof would skip leading blanks; a value with blanks around it is a typing slip, not a number.
  // It also stops at a NUL byte, which a script line may hold: the whole text must be the number.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) {
    throw ScriptError(std::string(what) + " must be a number, got '" + text + "'");
  }
  return v;
}

long parseInt(const std::string& text, const char* what) {
  // strtol never clears errno, so a stale ERANGE would reject a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
      end != text.c_str() + text.size() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    // Where long has 64 bits, 2147483648 parses without ERANGE and only the INT32_MAX test refuses
    // it.
    throw ScriptError(std::string(what) + " must be a whole number, got '" + text + "'");
  }
  return v;
}

bool readLimitedLine(std::istream& in, std::string& line, std::size_t limit, bool& tooLong) {
  line.clear();
  tooLong = false;
  bool any = false;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    any = true;
    if (c == '\n') return true;
    // Tested after the newline, so with a limit of 5 "hello" and its newline fit, while a sixth
    // byte sets tooLong.
    if (line.size() == limit) {
      tooLong = true;
      return true;
    }
    line += static_cast<char>(c);
  }
  // A last line without a newline still counts as read.
  return any;
}

std::string tooLongMessage(std::size_t limit) {
  return "the line is longer than " + std::to_string(limit) + " bytes";
}

std::string shownExcerpt(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < limit) {
    const auto u = static_cast<unsigned char>(text[i]);
    const std::size_t n = utf8Length(text.substr(i));
    if (n == 0 || u < 0x20 || u == 0x7f || u == '\\') {
      out += '\\';
      // Doubled, so a literal \x1b in the text can't be mistaken for an escaped byte 0x1b.
      if (u == '\\') {
        out += '\\';
      } else {
        out += 'x';
        out += kHex[u >> 4];
        out += kHex[u & 0xf];
      }
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  if (i < text.size()) out += "...";
  return out;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char ch : line) {
    if (quoted) {
      if (ch == '"') {
        quoted = false;
      } else {
        word += ch;
      }
    } else if (ch == '"') {
      quoted = true;
      // The quote itself starts a word, so "" gives an empty word and a"b c"d gives ab cd.
      inWord = true;
    } else if (ch == '#') {
      break;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (quoted) throw ScriptError("a double quote is not closed");
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace cp::app
