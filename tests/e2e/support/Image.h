// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace ringwave::e2e {

// A block of pixels: screen pixels of the X server, or pixels inside a window's client area.
struct PixelPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelBox {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool Contains(PixelPoint point) const {
    return point.X >= X && point.X < X + Width && point.Y >= Y && point.Y < Y + Height;
  }
  bool operator==(const PixelBox&) const = default;
};

// A picture taken from the screen, one 0xFFRRGGBB value a pixel, row by row: the layout of the
// program's own surfaces, so the two compare directly.
class Image {
 public:
  Image() = default;
  Image(int width, int height, std::vector<std::uint32_t> pixels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  std::uint32_t At(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }

  Image Cropped(PixelBox box) const;
  // True when every pixel of the box has the colour.
  bool IsUniform(PixelBox box, std::uint32_t colour) const;

  bool operator==(const Image&) const = default;

 private:
  void RequireInside(PixelBox box) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// How test frameworks print a picture: its size, not its pixels.
void PrintTo(const Image& image, std::ostream* stream);

}  // namespace ringwave::e2e
