// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "platform/Canvas.h"
#include "platform/PictureScale.h"

namespace ringwave {

// A canvas's picture on a paint box of another size in device pixels, by PictureScale's rule on
// each axis. Backends whose window system scales nothing itself keep the picture at the device
// size in memory of their own (a QImage, a DIB section) and show it pixel for pixel, so the rule
// alone decides each device pixel, at any ratio and on every system alike.
struct DeviceScale {
  PictureScale Across;
  PictureScale Down;

  // The scale from a canvas to a paint box of deviceWidth x deviceHeight device pixels.
  static DeviceScale Of(const TCanvas& canvas, std::int32_t deviceWidth,
                        std::int32_t deviceHeight) {
    return {.Across = {canvas.Width(), deviceWidth}, .Down = {canvas.Height(), deviceHeight}};
  }

  std::int32_t DeviceWidth() const { return Across.DeviceSize; }
  std::int32_t DeviceHeight() const { return Down.DeviceSize; }
  // Exactly the device pixels that show the block's canvas pixels.
  PixelRect DeviceArea(const PixelRect& canvasArea) const {
    return {Across.DeviceEdge(canvasArea.Left), Down.DeviceEdge(canvasArea.Top),
            Across.DeviceEdge(canvasArea.Right), Down.DeviceEdge(canvasArea.Bottom)};
  }
};

// Writes the device pixels that show the block of the canvas's picture into device, a picture of
// the scale's device size, row by row, rowLength pixels a row; nothing else of it changes.
void CopyScaled(const TCanvas& canvas, const PixelRect& block, const DeviceScale& scale,
                std::span<Pixel> device, std::int32_t rowLength);

// As CopyScaled, into a device picture that shows shown by the rule, where shown is a picture of
// the canvas's size as it stood before the block changed: writes only the runs of the block's
// pixels that differ from shown, brings shown up to the canvas, and returns the bounding box of
// the device pixels it wrote, empty where none. A beat that redraws a square where it was costs
// the compare of its box and the scaling of only the strips that really changed.
PixelRect UpdateScaled(const TCanvas& canvas, const PixelRect& block, const DeviceScale& scale,
                       std::span<Pixel> shown, std::span<Pixel> device, std::int32_t rowLength);

}  // namespace ringwave
