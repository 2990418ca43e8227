// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace ringwave {

// How one axis of the picture fills its paint box on a screen: CanvasSize canvas pixels shown on
// DeviceSize device pixels, at any ratio, whole or not, above or below one. Canvas pixel i covers
// the device pixels from DeviceEdge(i) up to, not including, DeviceEdge(i + 1), so every edge lands
// on a device pixel, the blocks of one picture differ by at most one device pixel, and at a whole
// ratio k every block is exactly k wide. Nearest-neighbour, never smoothed: each device pixel shows
// exactly one canvas pixel, CanvasPixelAt. Every backend that scales the picture keeps to this one
// rule; the backend says how many device pixels its paint box has.
struct PictureScale {
  std::int32_t CanvasSize = 1;
  std::int32_t DeviceSize = 1;

  // The first device pixel of canvas pixel canvasEdge; DeviceEdge(CanvasSize) is DeviceSize.
  // Exact in 64 bits: ceil(canvasEdge * DeviceSize / CanvasSize) for edges from 0 to CanvasSize.
  constexpr std::int32_t DeviceEdge(std::int32_t canvasEdge) const {
    const std::int64_t scaled = std::int64_t{canvasEdge} * DeviceSize;
    return static_cast<std::int32_t>((scaled + CanvasSize - 1) / CanvasSize);
  }

  // The canvas pixel that device pixel devicePixel shows, for pixels from 0 to DeviceSize - 1:
  // floor(devicePixel * CanvasSize / DeviceSize), the inverse of DeviceEdge.
  constexpr std::int32_t CanvasPixelAt(std::int32_t devicePixel) const {
    return static_cast<std::int32_t>(std::int64_t{devicePixel} * CanvasSize / DeviceSize);
  }

  // How many device pixels show canvas pixels first to end - 1.
  constexpr std::int32_t DeviceSpan(std::int32_t first, std::int32_t end) const {
    return DeviceEdge(end) - DeviceEdge(first);
  }
};

}  // namespace ringwave
