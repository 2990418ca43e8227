// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "platform/Canvas.h"
#include "tests/support/BoardReading.h"

namespace ringwave::testing {

// What the paint box shows, read off its pixels.
inline BoardReading ReadCanvas(const TCanvas& canvas) {
  return ReadBoard(canvas.Pixels());
}

inline void PrintTo(const SquareOffset& offset, std::ostream* out) {
  *out << "(" << offset.X << ", " << offset.Y << ")";
}

}  // namespace ringwave::testing
