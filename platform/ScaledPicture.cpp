// SPDX-License-Identifier: MIT
#include "platform/ScaledPicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace ringwave {

namespace {

// Writes canvas pixels left to right - 1 of one canvas row onto the device row that first shows
// it. Across a row the device edges are DeviceEdge(x) for x from left, advanced a canvas pixel at a
// time by the quotient and remainder of one step: no division, and no memory, per column. Returns
// the device pixels written, from left to right - 1.
std::pair<std::int32_t, std::int32_t> ScaleAcross(const Pixel* canvasRow, std::int32_t left,
                                                  std::int32_t right, const PictureScale& across,
                                                  Pixel* deviceRow) {
  const std::int64_t canvasSize = across.CanvasSize;
  const std::int64_t wholeStep = across.DeviceSize / canvasSize;
  const std::int64_t remainderStep = across.DeviceSize % canvasSize;
  const std::int64_t firstNumerator = std::int64_t{left} * across.DeviceSize + canvasSize - 1;
  std::int64_t edge = firstNumerator / canvasSize;
  std::int64_t remainder = firstNumerator % canvasSize;
  const auto deviceLeft = static_cast<std::int32_t>(edge);
  for (std::int32_t x = left; x < right; ++x) {
    const std::int64_t start = edge;
    edge += wholeStep;
    remainder += remainderStep;
    if (remainder >= canvasSize) {
      ++edge;
      remainder -= canvasSize;
    }
    std::fill(deviceRow + start, deviceRow + edge, canvasRow[x]);
  }
  return {deviceLeft, static_cast<std::int32_t>(edge)};
}

// The other device rows of a canvas row, firstRow + 1 to endRow - 1, are its first one again from
// device pixel left to right - 1.
void RepeatDown(std::span<Pixel> device, std::size_t rowLength, std::int32_t firstRow,
                std::int32_t endRow, std::int32_t left, std::int32_t right) {
  const Pixel* const first = device.data() + static_cast<std::size_t>(firstRow) * rowLength;
  for (std::int32_t copy = firstRow + 1; copy < endRow; ++copy) {
    std::copy(first + left, first + right,
              device.data() + static_cast<std::size_t>(copy) * rowLength + left);
  }
}

// Pixels compared at once while nothing differs: one cache line, which the compiler compares in
// vector registers.
constexpr std::int32_t Stride = 16;

// The first pixel from `from` on where the two rows differ, or `end`.
std::int32_t FirstDifferent(const Pixel* picture, const Pixel* shown, std::int32_t from,
                            std::int32_t end) {
  while (from + Stride <= end &&
         std::memcmp(picture + from, shown + from, Stride * sizeof(Pixel)) == 0) {
    from += Stride;
  }
  while (from < end && picture[from] == shown[from]) ++from;
  return from;
}

// The first pixel from `from` on where the two rows agree, or `end`.
std::int32_t FirstSame(const Pixel* picture, const Pixel* shown, std::int32_t from,
                       std::int32_t end) {
  while (from < end && picture[from] != shown[from]) ++from;
  return from;
}

const Pixel* RowOf(const TCanvas& canvas, std::int32_t y) {
  return canvas.Pixels().data() +
         static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width());
}

}  // namespace

void CopyScaled(const TCanvas& canvas, const PixelRect& block, const DeviceScale& scale,
                std::span<Pixel> device, std::int32_t rowLength) {
  if (block.IsEmpty()) return;
  const auto row = static_cast<std::size_t>(rowLength);
  const std::int32_t deviceLeft = scale.Across.DeviceEdge(block.Left);
  const std::int32_t deviceRight = scale.Across.DeviceEdge(block.Right);
  for (std::int32_t y = block.Top; y < block.Bottom; ++y) {
    const std::int32_t firstRow = scale.Down.DeviceEdge(y);
    const std::int32_t endRow = scale.Down.DeviceEdge(y + 1);
    // Below a ratio of one some canvas rows show on no device row.
    if (firstRow == endRow) continue;
    ScaleAcross(RowOf(canvas, y), block.Left, block.Right, scale.Across,
                device.data() + static_cast<std::size_t>(firstRow) * row);
    RepeatDown(device, row, firstRow, endRow, deviceLeft, deviceRight);
  }
}

PixelRect UpdateScaled(const TCanvas& canvas, const PixelRect& block, const DeviceScale& scale,
                       std::span<Pixel> shown, std::span<Pixel> device, std::int32_t rowLength) {
  PixelRect written;
  const auto row = static_cast<std::size_t>(rowLength);
  const auto width = static_cast<std::size_t>(canvas.Width());
  for (std::int32_t y = block.Top; y < block.Bottom; ++y) {
    const Pixel* const picture = RowOf(canvas, y);
    Pixel* const was = shown.data() + static_cast<std::size_t>(y) * width;
    std::int32_t x = FirstDifferent(picture, was, block.Left, block.Right);
    if (x == block.Right) continue;
    const std::int32_t firstRow = scale.Down.DeviceEdge(y);
    const std::int32_t endRow = scale.Down.DeviceEdge(y + 1);
    if (firstRow == endRow) {
      // Below a ratio of one some canvas rows show on no device row.
      std::copy(picture + x, picture + block.Right, was + x);
      continue;
    }
    Pixel* const deviceRow = device.data() + static_cast<std::size_t>(firstRow) * row;
    std::int32_t deviceLeft = scale.DeviceWidth();
    std::int32_t deviceRight = 0;
    while (x < block.Right) {
      const std::int32_t end = FirstSame(picture, was, x, block.Right);
      const auto [runLeft, runRight] = ScaleAcross(picture, x, end, scale.Across, deviceRow);
      // Below a ratio of one a run may show on no device pixel.
      if (runLeft < runRight) {
        deviceLeft = std::min(deviceLeft, runLeft);
        deviceRight = runRight;
      }
      std::copy(picture + x, picture + end, was + x);
      x = FirstDifferent(picture, was, end, block.Right);
    }
    if (deviceLeft >= deviceRight) continue;
    // Between the runs the first device row shows the picture already: one copy down for all.
    RepeatDown(device, row, firstRow, endRow, deviceLeft, deviceRight);
    written = written.United({deviceLeft, firstRow, deviceRight, endRow});
  }
  return written;
}

}  // namespace ringwave
