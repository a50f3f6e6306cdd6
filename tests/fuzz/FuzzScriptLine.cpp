// The script driver's reading of a line: its words and the numbers in them. Beyond not
// crashing, a line without quotes or comments must split exactly where it has blanks.
#include <cstdlib>
#include <sstream>

#include "FuzzData.h"
#include "app/ScriptLine.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string> blankSeparated(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (isBlank(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void readLine(const std::string& line) {
  std::vector<std::string> words;
  try {
    words = cp::app::splitWords(line);
  } catch (const cp::app::ScriptError&) {
    return;
  }
  if (line.find_first_of("\"#") == std::string::npos && words != blankSeparated(line)) abort();
  for (const std::string& word : words) {
    // A number is the whole word: nothing the C library stops at (a NUL, a blank) may follow.
    const bool plain = word.find_first_of(std::string(" \t\r\0", 4)) == std::string::npos;
    try {
      (void)cp::app::parseFloat(word, "VALUE");
      if (!plain) abort();
    } catch (const cp::app::ScriptError&) {
    }
    try {
      const long v = cp::app::parseInt(word, "VALUE");
      if (v < INT32_MIN || v > INT32_MAX || !plain) abort();
    } catch (const cp::app::ScriptError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::istringstream in{std::string(cp::fuzz::textOf(data, size))};
  std::string line;
  while (std::getline(in, line)) readLine(line);
  return 0;
}
