// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "platform/Canvas.h"
#include "tests/support/BoardReading.h"
#include "tests/support/PictureDifference.h"

namespace ringwave::testing {

// What the paint box shows, read off its pixels.
inline BoardReading ReadCanvas(const TCanvas& canvas) {
  return ReadBoard(canvas.Pixels());
}

// The canvas's pixels as the picture judges read them.
inline PictureReader ReaderOf(const TCanvas& canvas) {
  return {.Width = canvas.Width(), .Height = canvas.Height(), .Pixel = [&canvas](int x, int y) {
            return canvas.PixelAt(x, y);
          }};
}

inline void PrintTo(const SquareOffset& offset, std::ostream* out) {
  *out << "(" << offset.X << ", " << offset.Y << ")";
}

}  // namespace ringwave::testing
