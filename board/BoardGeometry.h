// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace ringwave {

// The board is 9 by 9 cells of 50 pixels: the set-up paints it with these bounds whatever the
// cell size, a press starts from this cell size, and the paint box that shows the board is this
// big (PaintBox1Description reads it).
inline constexpr std::int32_t BoardCells = 9;
inline constexpr std::int32_t CellSide = 50;
inline constexpr std::int32_t BoardSide = BoardCells * CellSide;

}  // namespace ringwave
