#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cp {

// The length of the well-formed UTF-8 sequence `text` starts with, 0 when it starts with none
// (or is empty). Well formed as RFC 3629 has it: no overlong forms, no surrogates, nothing past
// U+10FFFF. One reader for the save's keys, the log's quoting and the script's excerpts, so a
// key one of them takes is never one another refuses.
inline std::size_t utf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto c = static_cast<unsigned char>(text[0]);
  std::size_t extra = 0;
  std::uint32_t lowest = 0;
  std::uint32_t code = 0;
  if (c < 0x80) return 1;
  if ((c & 0xe0) == 0xc0) {
    extra = 1, lowest = 0x80, code = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    extra = 2, lowest = 0x800, code = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    extra = 3, lowest = 0x10000, code = c & 0x07;
  } else {
    return 0;
  }
  if (text.size() <= extra) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xc0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3f);
  }
  if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return extra + 1;
}

}  // namespace cp
