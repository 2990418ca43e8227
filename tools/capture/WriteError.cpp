// SPDX-License-Identifier: MIT
#include "tools/capture/WriteError.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace ringwave::capture {

namespace {

// The length of the UTF-8 sequence at the start of text, or 0 where it is none: a stray
// continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF, a cut sequence.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
  const auto lead = byte(0);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t at = 2; at < length; ++at) {
    if (byte(at) < 0x80 || byte(at) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string PrintableName(const std::filesystem::path& path) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string_view rest = path.native();
  std::string shown;
  while (!rest.empty()) {
    const auto byte = static_cast<std::uint8_t>(rest.front());
    const auto length = Utf8SequenceLength(rest);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
      shown += {'\\', 'x', Digits[byte >> 4], Digits[byte & 0xF]};
    } else {
      shown += rest.substr(0, length);
      rest.remove_prefix(length - 1);
    }
    rest.remove_prefix(1);
  }
  return shown;
}

WriteError CannotWrite(const std::filesystem::path& path, const std::string& reason, bool quiet) {
  return WriteError("cannot write " + PrintableName(path) + ": " + reason, quiet);
}

}  // namespace ringwave::capture
