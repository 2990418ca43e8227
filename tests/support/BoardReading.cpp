// SPDX-License-Identifier: MIT
#include "tests/support/BoardReading.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace ringwave::testing {

namespace {

// Measures where the small square stands in each cell of a 9 x 9 board picture and reduces that to
// one offset per ring. Both public readers end in the same template, which goes through the cells
// row by row, boxes the pixels of the opposite shade, checks that the box is solid and compares
// its offset with the ring's earlier cells. The first fault ends the reading with RingOffsets
// still at zero, so callers must check Holds before using them.
constexpr int Cell = 50;
constexpr int Half = 25;
constexpr int Side = 9 * Cell;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;

std::string Where(int column, int row) {
  std::ostringstream text;
  text << "cell (" << column << ", " << row << ")";
  return text.str();
}

// The offset of a square whose visible part spans [first, first + length) of a cell.
std::optional<int> OffsetOf(int first, int length) {
  // A span of 25 is a whole square. A shorter one must touch a cell edge: first 0 with length 23
  // gives -2, and first 27 with length 23 ends at 50 and gives 27. First 10 with length 23 touches
  // neither edge, so it has no offset.
  if (length == Half) return first;
  if (length > Half || length <= 0) return std::nullopt;
  if (first == 0) return length - Half;      // reaches past the cell's start
  if (first + length == Cell) return first;  // reaches past the cell's end
  return std::nullopt;
}

// Takes the pixel source as a template, so a picture in memory is read without a call per pixel.
template <class PixelSource>
BoardReading Read(const PixelSource& pixel) {
  BoardReading reading;
  // Empty means that no cell of the ring has been read yet, which a plain offset of (0, 0) could
  // not express.
  std::array<std::optional<SquareOffset>, 5> seen{};
  for (int row = 0; row < 9; ++row) {
    for (int column = 0; column < 9; ++column) {
      const std::uint32_t background = IsBlackCell(column, row) ? Black : White;
      const std::uint32_t square = IsBlackCell(column, row) ? White : Black;
      // These start values lie outside the cell on the far side, so the first matching pixel
      // replaces all four, and right stays at -1 when there is none.
      int left = Cell, top = Cell, right = -1, bottom = -1;
      for (int y = 0; y < Cell; ++y) {
        for (int x = 0; x < Cell; ++x) {
          const auto colour = pixel(column * Cell + x, row * Cell + y) & 0xFFFFFF;
          if (colour == square) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          } else if (colour != background) {
            std::ostringstream fault;
            fault << Where(column, row) << ": pixel (" << x << ", " << y
                  << ") is neither black nor white";
            reading.Fault = fault.str();
            return reading;
          }
        }
      }
      if (right < 0) {
        reading.Fault = Where(column, row) + " shows no half-size square";
        return reading;
      }
      // The box only bounds the matching pixels; two separate specks would give one too. This
      // second pass makes sure that no background shows inside it.
      for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
          if ((pixel(column * Cell + x, row * Cell + y) & 0xFFFFFF) != square) {
            std::ostringstream fault;
            fault << Where(column, row) << ": its square is not solid at (" << x << ", " << y
                  << ")";
            reading.Fault = fault.str();
            return reading;
          }
        }
      }
      const auto offsetX = OffsetOf(left, right - left + 1);
      const auto offsetY = OffsetOf(top, bottom - top + 1);
      if (!offsetX || !offsetY) {
        std::ostringstream fault;
        fault << Where(column, row) << ": its square is " << right - left + 1 << " x "
              << bottom - top + 1 << " at (" << left << ", " << top << ")";
        reading.Fault = fault.str();
        return reading;
      }
      const SquareOffset offset{*offsetX, *offsetY};
      // The ring is the larger distance from the centre cell (4, 4): cell (2, 7) gives max(2, 3) =
      // 3. Columns and rows run from 0 to 8, so it stays within the five entries.
      const auto ring = static_cast<std::size_t>(std::max(std::abs(column - 4), std::abs(row - 4)));
      if (seen[ring] && *seen[ring] != offset) {
        std::ostringstream fault;
        fault << Where(column, row) << " of ring " << ring << " shows its square at (" << offset.X
              << ", " << offset.Y << "), the ring's other cells at (" << seen[ring]->X << ", "
              << seen[ring]->Y << ")";
        reading.Fault = fault.str();
        return reading;
      }
      seen[ring] = offset;
    }
  }
  // Every ring has cells on the board and each cell that passes fills its entry, so none is empty
  // here.
  for (std::size_t ring = 0; ring < seen.size(); ++ring) reading.RingOffsets[ring] = *seen[ring];
  return reading;
}

}  // namespace

BoardReading ReadBoard(const std::function<std::uint32_t(int x, int y)>& pixel) {
  return Read(pixel);
}

BoardReading ReadBoard(std::span<const std::uint32_t> pixels) {
  // The size is checked first because the lambda below indexes the span without a bounds check, up
  // to 449 * 450 + 449 = 202499.
  if (pixels.size() != static_cast<std::size_t>(Side) * Side) {
    BoardReading reading;
    reading.Fault = "the picture has " + std::to_string(pixels.size()) + " pixels, not 450 x 450";
    return reading;
  }
  return Read([pixels](int x, int y) { return pixels[static_cast<std::size_t>(y * Side + x)]; });
}

}  // namespace ringwave::testing
