// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/Canvas.h"

namespace ringwave::testing {

// Whether the pixel at x, y lies inside the block (its right and bottom edges are outside).
constexpr bool Contains(const PixelRect& block, std::int32_t x, std::int32_t y) {
  return x >= block.Left && x < block.Right && y >= block.Top && y < block.Bottom;
}

}  // namespace ringwave::testing
