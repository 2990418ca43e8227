#include "platform/Canvas.h"

#include <algorithm>
#include <utility>

namespace ringwave {

PixelRect PixelRect::United(const PixelRect& other) const {
  if (IsEmpty()) return other;
  if (other.IsEmpty()) return *this;
  return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
          std::max(Bottom, other.Bottom)};
}

TCanvas::TCanvas(std::int32_t width, std::int32_t height, TColor background)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              PixelOf(background)) {}

Pixel TCanvas::PixelAt(std::int32_t x, std::int32_t y) const {
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  ++rectangleCount_;
  if (log_ != nullptr) log_->push_back({x1, y1, x2, y2, Pen.Color, Brush.Color});
  if (x1 >= x2 || y1 >= y2) return;

  const PixelRect block{x1, y1, x2, y2};
  Fill(Clipped(block), PixelOf(Pen.Color));
  // x1 < x2 rules out overflow in x1 + 1 and x2 - 1.
  if (Brush.Color != Pen.Color)
    Fill(Clipped({x1 + 1, y1 + 1, x2 - 1, y2 - 1}), PixelOf(Brush.Color));
}

PixelRect TCanvas::TakeDamage() {
  return std::exchange(damage_, PixelRect{});
}

PixelRect TCanvas::Clipped(PixelRect block) const {
  return {std::max(block.Left, 0), std::max(block.Top, 0), std::min(block.Right, width_),
          std::min(block.Bottom, height_)};
}

void TCanvas::Fill(PixelRect block, Pixel colour) {
  if (block.IsEmpty()) return;
  damage_ = damage_.United(block);
  // Locals, not members: a store of a Pixel may alias the canvas's own int32 members, which would
  // make the compiler reload them for every row.
  const auto stride = static_cast<std::size_t>(width_);
  const auto rowLength = static_cast<std::size_t>(block.Right - block.Left);
  Pixel* row = pixels_.data() + static_cast<std::size_t>(block.Top) * stride +
               static_cast<std::size_t>(block.Left);
  for (auto y = block.Top; y < block.Bottom; ++y, row += stride)
    std::fill_n(row, rowLength, colour);
}

}  // namespace ringwave
