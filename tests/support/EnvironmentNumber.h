// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace ringwave::testing {

// A positive whole number from the environment, or the fallback when the variable is not set;
// nullopt when it is set to anything else.
template <class Number>
std::optional<Number> PositiveNumberFromEnvironment(const char* name, Number fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) return fallback;
  const std::string_view value(text);
  Number number{};
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number <= 0) {
    return std::nullopt;
  }
  return number;
}

}  // namespace ringwave::testing
