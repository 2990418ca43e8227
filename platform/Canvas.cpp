#include "platform/Canvas.h"

#include <algorithm>

namespace ringwave {

std::int64_t PixelRect::Area() const {
  return IsEmpty() ? 0 : std::int64_t{Right - Left} * std::int64_t{Bottom - Top};
}

PixelRect PixelRect::United(const PixelRect& other) const {
  if (IsEmpty()) return other;
  if (other.IsEmpty()) return *this;
  return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
          std::max(Bottom, other.Bottom)};
}

bool PixelRect::Intersects(const PixelRect& other) const {
  return Left < other.Right && other.Left < Right && Top < other.Bottom && other.Top < Bottom;
}

void Damage::Add(const PixelRect& block) {
  if (block.IsEmpty()) return;
  bounds_ = bounds_.United(block);
  if (boundsOnly_) return;
  // A square drawn again a pixel further on mostly covers its earlier self: their union costs
  // less to copy than the two. A ring is drawn again in the order it was first drawn, so the block
  // after the last one merged is tried first.
  const auto merges = [&](const PixelRect& earlier) {
    return earlier.Intersects(block) &&
           earlier.United(block).Area() <= earlier.Area() + block.Area();
  };
  auto earlier = blocks_.end();
  if (nextPartner_ < blocks_.size() && merges(blocks_[nextPartner_]))
    earlier = blocks_.begin() + static_cast<std::ptrdiff_t>(nextPartner_);
  else
    earlier = std::ranges::find_if(blocks_, merges);
  if (earlier != blocks_.end()) {
    const auto merged = earlier->United(block);
    blockArea_ += merged.Area() - earlier->Area();
    *earlier = merged;
    nextPartner_ = static_cast<std::size_t>(earlier - blocks_.begin()) + 1;
  } else {
    blocks_.push_back(block);
    blockArea_ += block.Area();
  }
  // One block is its own box.
  if (blocks_.size() > MostBlocks || (blocks_.size() > 1 && blockArea_ >= bounds_.Area())) {
    boundsOnly_ = true;
    blocks_.clear();
  }
}

void Damage::Add(const Damage& other) {
  if (IsEmpty()) {
    *this = other;
    return;
  }
  for (const auto& block : other.Blocks()) Add(block);
}

void Damage::Clear() {
  bounds_ = {};
  blocks_.clear();
  blockArea_ = 0;
  nextPartner_ = 0;
  boundsOnly_ = false;
}

std::span<const PixelRect> Damage::Blocks() const {
  if (boundsOnly_) return {&bounds_, 1};
  return blocks_;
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

  const PixelRect block = Clipped({x1, y1, x2, y2});
  damage_.Add(block);
  Fill(block, PixelOf(Pen.Color));
  // x1 < x2 rules out overflow in x1 + 1 and x2 - 1.
  if (Brush.Color != Pen.Color)
    Fill(Clipped({x1 + 1, y1 + 1, x2 - 1, y2 - 1}), PixelOf(Brush.Color));
}

PixelRect TCanvas::Clipped(PixelRect block) const {
  return {std::max(block.Left, 0), std::max(block.Top, 0), std::min(block.Right, width_),
          std::min(block.Bottom, height_)};
}

void TCanvas::Fill(PixelRect block, Pixel colour) {
  if (block.IsEmpty()) return;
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
