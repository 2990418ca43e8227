// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "board/BoardState.h"

namespace ringwave {

// Lets a failed comparison of board variables name them.
inline void PrintTo(const BoardState& state, std::ostream* out) {
  const char* separator = "{";
  for (const auto& variable : BoardVariableTable) {
    *out << separator << variable.Name << ' ' << state.*variable.Value;
    separator = ", ";
  }
  *out << '}';
}

}  // namespace ringwave
