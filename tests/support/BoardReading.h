// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace ringwave::testing {

// Where a ring's half-size squares stand inside their cells, as read off the picture.
struct SquareOffset {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const SquareOffset&) const = default;
};

// What a picture of the 9 x 9 board shows, read without knowing how it was drawn.
struct BoardReading {
  // Empty when every cell shows its board shade with exactly one half-size square of the opposite
  // shade and all cells of a ring agree on where it stands; otherwise the first fault found.
  std::string Fault;
  // Per ring radius 0 to 4, the offset its squares show. A square that reaches up to two pixels
  // past its cell's edge shows only its part inside the cell (the rest merges with the neighbour's
  // background); its offset is read back as the full square's, for instance -2 or 27.
  std::array<SquareOffset, 5> RingOffsets{};

  bool Holds() const { return Fault.empty(); }
};

// Reads a 450 x 450 picture; pixel(x, y) gives 0xRRGGBB (higher bits ignored).
BoardReading ReadBoard(const std::function<std::uint32_t(int x, int y)>& pixel);
// The same for a picture held in memory, row by row, 450 pixels a row.
BoardReading ReadBoard(std::span<const std::uint32_t> pixels);

// The board shade of the cell at column, row: true for black.
constexpr bool IsBlackCell(int column, int row) {
  return (column + row) % 2 == 0;
}

}  // namespace ringwave::testing
