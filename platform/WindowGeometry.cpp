// SPDX-License-Identifier: MIT
#include "platform/WindowGeometry.h"

#include <charconv>
#include <vector>

namespace ringwave {

namespace {

// Writes a window's geometry as one line of text and reads it back. GeometryLine joins labels and
// numbers with single spaces; ParseGeometryLine splits the line into words, checks the labels by
// position and converts the numbers between them.
std::string BoxWords(const ScreenBox& box) {
  return std::to_string(box.Left) + " " + std::to_string(box.Top) + " " +
         std::to_string(box.Width) + " " + std::to_string(box.Height);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const auto start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    // The last word has no separator after it: end is then npos, substr takes the rest and the
    // line is emptied.
    const auto end = line.find_first_of(" \t\r");
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

template <class Number>
bool Read(std::string_view word, Number& number) {
  // The whole word must be consumed, so "12px" fails, as does a number out of range for its type.
  const auto* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, number);
  return error == std::errc() && stop == end;
}

bool ReadBox(const std::vector<std::string_view>& words, std::size_t first, ScreenBox& box) {
  return Read(words[first], box.Left) && Read(words[first + 1], box.Top) &&
         Read(words[first + 2], box.Width) && Read(words[first + 3], box.Height);
}

}  // namespace

std::string GeometryLine(const WindowGeometry& geometry) {
  return "window " + BoxWords(geometry.Window) + " client " + BoxWords(geometry.Client) + " dpi " +
         std::to_string(geometry.Dpi);
}

std::optional<WindowGeometry> ParseGeometryLine(std::string_view line) {
  const auto words = Words(line);
  WindowGeometry geometry;
  // The count is tested first because the indexing after it relies on twelve words: three labels
  // at 0, 5 and 10, four numbers after each of the first two, and the DPI at 11.
  if (words.size() != 12 || words[0] != "window" || words[5] != "client" || words[10] != "dpi" ||
      !ReadBox(words, 1, geometry.Window) || !ReadBox(words, 6, geometry.Client) ||
      !Read(words[11], geometry.Dpi)) {
    return std::nullopt;
  }
  return geometry;
}

}  // namespace ringwave
