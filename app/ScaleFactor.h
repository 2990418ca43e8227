// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace ringwave {

// The largest scale the program draws at. The window's picture is made at the paint box's size in
// device pixels, so a scale has a bound: at 8 the 450-pixel paint box is 3,600 device pixels on a
// side, more than any screen has; past it the picture alone would take gigabytes.
inline constexpr double LargestScale = 8;

// What is wrong with QT_SCALE_FACTOR's value for this program, or nothing: one it cannot draw, 0
// or less, not a number, infinite, or above LargestScale. Unset or empty, Qt takes none and
// neither does this. Read as Qt reads it: a decimal number, blanks around it allowed.
inline std::optional<std::string> ScaleFactorProblem(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string_view text = value;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  double scale = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), scale);
  const bool drawable = error == std::errc() && end == digits.data() + digits.size() &&
                        std::isfinite(scale) && scale > 0 && scale <= LargestScale;
  if (drawable) return std::nullopt;
  return "QT_SCALE_FACTOR=" + std::string(value) +
         " is no scale the window can be drawn at: it takes a number above 0 and up to " +
         std::to_string(static_cast<int>(LargestScale));
}

}  // namespace ringwave
