// SPDX-License-Identifier: MIT
#include "tests/e2e/support/Image.h"

#include <stdexcept>
#include <utility>

namespace ringwave::e2e {

// Holds a picture as one row-by-row vector and cuts out or tests boxes of it. The constructor ties
// the vector's length to width times height, and RequireInside checks each box before the loops
// read it through At, which checks nothing.
Image::Image(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  if (width < 0 || height < 0 ||
      pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("an image's pixels do not match its size");
  }
}

// Right and bottom edges are exclusive: in an image 4 wide, X 3 with Width 1 passes and Width 2
// throws.
void Image::RequireInside(PixelBox box) const {
  if (box.X < 0 || box.Y < 0 || box.Width < 0 || box.Height < 0 || box.X + box.Width > width_ ||
      box.Y + box.Height > height_) {
    throw std::out_of_range("pixel box outside the image");
  }
}

Image Image::Cropped(PixelBox box) const {
  RequireInside(box);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(box.Width) * static_cast<std::size_t>(box.Height));
  for (int y = box.Y; y < box.Y + box.Height; ++y) {
    for (int x = box.X; x < box.X + box.Width; ++x) pixels.push_back(At(x, y));
  }
  return Image(box.Width, box.Height, std::move(pixels));
}

// Stops at the first differing pixel; an empty box inside the image counts as uniform.
bool Image::IsUniform(PixelBox box, std::uint32_t colour) const {
  RequireInside(box);
  for (int y = box.Y; y < box.Y + box.Height; ++y) {
    for (int x = box.X; x < box.X + box.Width; ++x) {
      if (At(x, y) != colour) return false;
    }
  }
  return true;
}

void PrintTo(const Image& image, std::ostream* stream) {
  *stream << image.Width() << " x " << image.Height() << " picture";
}

}  // namespace ringwave::e2e
