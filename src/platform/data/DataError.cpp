/*
 * Builds the text of a data-file error from its parts and shortens the paths and values quoted in
 * it, so that a huge key or string cannot swell the message.
 */
#include "platform/data/DataError.h"

namespace cp {

namespace {

std::string message(const std::string& file, const std::string& path, const std::string& reason,
                    int line, int column) {
  std::string text = file + ": ";
  if (!path.empty()) text += DataError::shortPath(path) + ": ";
  text += reason;
  // A line of 0 means the place is unknown, so the whole parenthesis is left out.
  if (line > 0)
    text += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
  return text;
}

}  // namespace

// The base is initialised first, so the message is built before the strings are moved from.
DataError::DataError(std::string file, std::string path, std::string reason, int line, int column)
    : std::runtime_error(message(file, path, reason, line, column)),
      file_(std::move(file)),
      path_(std::move(path)),
      reason_(std::move(reason)),
      line_(line),
      column_(column) {}

std::string DataError::shortPath(const std::string& path) {
  constexpr std::size_t kLimit = 120;
  if (path.size() <= kLimit) return path;
  // The cut moves forward here, so the tail kept never exceeds 120 bytes: a 130-byte path starts
  // at byte 10, or later if that byte continues a character.
  std::size_t from = path.size() - kLimit;
  while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
  return "..." + path.substr(from);
}

std::string DataError::excerpt(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t cut = limit;
  // Never split a UTF-8 sequence: back up over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace cp
