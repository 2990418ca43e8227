// SPDX-License-Identifier: MIT
#include "platform/Canvas.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ringwave {

// Draws rectangles into a canvas's pixels and keeps track of what a repaint must copy. Rectangle
// clips its block, warns the store if there is one, adds the block to the damage and fills the
// pixels through Data, which picks the store's memory or the canvas's own. Damage merges
// overlapping blocks as they arrive and falls back to their bounding box, while JoinIntoBoxes
// reduces a list of blocks to a given number.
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
  // less to copy than the two. Such a partner starts near the block, so only the latest blocks
  // starting in the cells around its corner are tried.
  const auto merges = [&](const PixelRect& earlier) {
    // A 20 by 20 square moved one pixel right merges: the union is 420 pixels against 800. Two 10
    // by 10 squares overlapping only at a corner pixel stay apart, 361 against 200.
    return earlier.Intersects(block) &&
           earlier.United(block).Area() <= earlier.Area() + block.Area();
  };
  const auto cornerX = block.Left >> CellShift;
  const auto cornerY = block.Top >> CellShift;
  PixelRect* partner = nullptr;
  for (auto y = cornerY - 1; y <= cornerY + 1 && partner == nullptr; ++y) {
    for (auto x = cornerX - 1; x <= cornerX + 1 && partner == nullptr; ++x) {
      const auto latest = latestStartingIn_[CellAt(x, y)];
      if (latest != 0 && merges(blocks_[latest - 1u])) partner = &blocks_[latest - 1u];
    }
  }
  if (partner != nullptr) {
    const auto merged = partner->United(block);
    blockArea_ += merged.Area() - partner->Area();
    *partner = merged;
    // The union's corner may lie in another cell than the partner's did. The old cell keeps its
    // entry, which still names this same block.
    latestStartingIn_[CellAt(merged.Left >> CellShift, merged.Top >> CellShift)] =
        static_cast<std::uint8_t>(partner - blocks_.data() + 1);
  } else {
    blocks_.push_back(block);
    blockArea_ += block.Area();
    latestStartingIn_[CellAt(cornerX, cornerY)] = static_cast<std::uint8_t>(blocks_.size());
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
  latestStartingIn_.fill(0);
  boundsOnly_ = false;
}

std::size_t Damage::CellAt(std::int32_t x, std::int32_t y) {
  // The grid repeats every GridSide cells; a block from the repeat is only a wasted try.
  return static_cast<std::size_t>((y & (GridSide - 1)) * GridSide + (x & (GridSide - 1)));
}

std::span<const PixelRect> Damage::Blocks() const {
  // The span views this object's own members, so it holds only until the next Add or Clear.
  if (boundsOnly_) return {&bounds_, 1};
  return blocks_;
}

void JoinIntoBoxes(std::span<const PixelRect> blocks, std::size_t most,
                   std::vector<PixelRect>& boxes) {
  // The blocks must not be a view of boxes, which is overwritten here.
  boxes.assign(blocks.begin(), blocks.end());
  const auto addedByJoining = [&](std::size_t first) {
    const PixelRect& a = boxes[first];
    const PixelRect& b = boxes[first + 1];
    return a.United(b).Area() - a.Area() - b.Area();
  };
  // The limit is at least one, so the loop always has a pair to join. Of squares starting at x =
  // 0, 10 and 50, each 10 by 10 in one row, the first two join, adding 0 pixels where the last two
  // would add 300.
  while (boxes.size() > std::max<std::size_t>(most, 1)) {
    std::size_t cheapest = 0;
    auto least = addedByJoining(0);
    for (std::size_t first = 1; first + 1 < boxes.size(); ++first) {
      const auto added = addedByJoining(first);
      if (added < least) {
        least = added;
        cheapest = first;
      }
    }
    boxes[cheapest] = boxes[cheapest].United(boxes[cheapest + 1]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(cheapest) + 1);
  }
}

TCanvas::TCanvas(std::int32_t width, std::int32_t height, TColor background)
    : width_(width), height_(height), background_(PixelOf(background)) {}

std::size_t TCanvas::PixelCount() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

Pixel* TCanvas::Data() const {
  if (store_ != nullptr) return store_->Pixels().data();
  if (ownPixels_.empty()) ownPixels_.assign(PixelCount(), background_);
  return ownPixels_.data();
}

std::span<const Pixel> TCanvas::Pixels() const {
  return {Data(), PixelCount()};
}

Pixel TCanvas::PixelAt(std::int32_t x, std::int32_t y) const {
  // Answered without making the pixels. The position must lie inside the canvas, as nothing clips
  // it.
  if (store_ == nullptr && ownPixels_.empty()) return background_;
  return Data()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x)];
}

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  ++rectangleCount_;
  if (log_ != nullptr) log_->push_back({x1, y1, x2, y2, Pen.Color, Brush.Color});
  if (x1 >= x2 || y1 >= y2) return;

  const PixelRect block = Clipped({x1, y1, x2, y2});
  if (block.IsEmpty()) return;
  if (store_ != nullptr) store_->BeforeChange();
  damage_.Add(block);
  drawnOn_ = true;
  // The whole block takes the pen colour, then the inside is painted over: a 4 by 4 block keeps a
  // ring of 12 pixels around 2 by 2. The inside is inset before clipping, so an edge beyond the
  // canvas leaves no pen line along its border.
  Fill(block, PixelOf(Pen.Color));
  // x1 < x2 rules out overflow in x1 + 1 and x2 - 1.
  if (Brush.Color != Pen.Color)
    Fill(Clipped({x1 + 1, y1 + 1, x2 - 1, y2 - 1}), PixelOf(Brush.Color));
}

PixelRect TCanvas::Clipped(PixelRect block) const {
  // A block wholly outside comes back inverted, which IsEmpty counts as empty.
  return {std::max(block.Left, 0), std::max(block.Top, 0), std::min(block.Right, width_),
          std::min(block.Bottom, height_)};
}

void TCanvas::MovePixelsInto(std::unique_ptr<PixelStore> store) {
  const auto destination = store->Pixels();
  if (destination.size() != PixelCount())
    throw std::invalid_argument("a pixel store of the wrong size for the canvas");
  if (store_ == nullptr && ownPixels_.empty()) {
    std::fill(destination.begin(), destination.end(), background_);
  } else {
    // Must be read before store_ changes, since Data prefers the store.
    const auto pixels = Pixels();
    std::copy(pixels.begin(), pixels.end(), destination.begin());
  }
  store_ = std::move(store);
  // Given back at once: a canvas's pixels are most of the program's memory.
  std::vector<Pixel>().swap(ownPixels_);
}

void TCanvas::Fill(PixelRect block, Pixel colour) {
  if (block.IsEmpty()) return;
  // Locals, not members: a store of a Pixel may alias the canvas's own int32 members, which would
  // make the compiler reload them for every row.
  const auto stride = static_cast<std::size_t>(width_);
  const auto rowLength = static_cast<std::size_t>(block.Right - block.Left);
  Pixel* row =
      Data() + static_cast<std::size_t>(block.Top) * stride + static_cast<std::size_t>(block.Left);
  for (auto y = block.Top; y < block.Bottom; ++y, row += stride)
    std::fill_n(row, rowLength, colour);
}

}  // namespace ringwave
