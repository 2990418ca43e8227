// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Colour.h"

namespace ringwave {

struct TPen {
  TColor Color = clBlack;
};

struct TBrush {
  TColor Color = clWhite;
};

// A block of pixels, Right and Bottom exclusive.
struct PixelRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  bool IsEmpty() const { return Left >= Right || Top >= Bottom; }
  std::int64_t Area() const;
  bool Intersects(const PixelRect& other) const;
  PixelRect United(const PixelRect& other) const;
  bool operator==(const PixelRect&) const = default;
};

// What drawing changed: the blocks drawn and their bounding box. A repaint copies the blocks to
// the screen and shows them all at once as the box. Once copying the blocks would cost as much as
// copying the box, the box alone stands for them.
class Damage {
 public:
  // Past this many blocks, the cost of a copy per block outweighs what they leave out of the box.
  static constexpr std::size_t MostBlocks = 128;
  static_assert(MostBlocks < 255, "a block's index is kept in a byte");

  void Add(const PixelRect& block);
  void Add(const Damage& other);
  void Clear();

  bool IsEmpty() const { return bounds_.IsEmpty(); }
  const PixelRect& Bounds() const { return bounds_; }
  // Together they cover every changed pixel; when the box stands for them, this is the box alone.
  std::span<const PixelRect> Blocks() const;

 private:
  PixelRect bounds_;
  std::vector<PixelRect> blocks_;
  // Blocks are found by the cell of their top-left corner on a grid of 16-pixel cells.
  static constexpr int CellShift = 4;
  static constexpr std::int32_t GridSide = 32;
  static std::size_t CellAt(std::int32_t x, std::int32_t y);

  std::int64_t blockArea_ = 0;
  // For each cell, one more than the index of the latest block starting in it; 0 for none.
  std::array<std::uint8_t, GridSide * GridSide> latestStartingIn_{};
  bool boundsOnly_ = false;
};

// Joins the blocks into at most `most` boxes that together cover them, for a reader that gives up
// on many rectangles and takes their bounding box instead. Only blocks next to each other in the
// list are joined, each time the pair whose box adds the least area to theirs: blocks drawn one
// after the other lie side by side, so a ring's blocks become a few boxes along its sides rather
// than one over its middle. Fills `boxes`, whose memory is kept from call to call.
void JoinIntoBoxes(std::span<const PixelRect> blocks, std::size_t most,
                   std::vector<PixelRect>& boxes);

// One Rectangle call as the program made it, before clipping.
struct RectangleCall {
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  TColor Pen = clBlack;
  TColor Brush = clWhite;
  bool operator==(const RectangleCall&) const = default;
};

// Memory that holds a canvas's pixels where something outside the program reads them, such as a
// display server reading the picture straight from shared memory.
class PixelStore {
 public:
  virtual ~PixelStore() = default;
  // The canvas's pixels, row by row; as many as the canvas has.
  virtual std::span<Pixel> Pixels() = 0;
  // Called before the canvas changes a pixel; returns once no read of the picture is under way,
  // so that a reader never sees part of a change.
  virtual void BeforeChange() = 0;
};

// A paint box's canvas and its picture, an off-screen image that drawing changes at once and that
// the backend shows on the screen, so uncovering the window keeps the picture. The canvas holds
// the pixels itself until a backend moves them into a store of its own (MovePixelsInto); drawing
// and reading go through the store from then on.
class TCanvas {
 public:
  TCanvas(std::int32_t width, std::int32_t height, TColor background);

  // Apart from their colours the pen and brush are fixed: a solid one-pixel pen in copy mode and a
  // solid brush. A colour applies from the next Rectangle on.
  TPen Pen;
  TBrush Brush;

  // Sets the pixels x1 <= x < x2, y1 <= y < y2: the outermost one-pixel ring to the pen colour, the
  // inside to the brush colour. Clipped to the surface; an empty or inverted block sets nothing.
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Row by row, Width() pixels a row.
  std::span<const Pixel> Pixels() const;
  Pixel PixelAt(std::int32_t x, std::int32_t y) const;
  // Moves the picture into the store, which holds the pixels from then on. Throws
  // std::invalid_argument when the store's size is not the canvas's.
  void MovePixelsInto(std::unique_ptr<PixelStore> store);

  // Every block drawn since the last ClearDamage; empty when nothing was.
  const ringwave::Damage& Damage() const { return damage_; }
  void ClearDamage() { damage_.Clear(); }

  // Whether any Rectangle has set a pixel since the canvas was built.
  bool IsDrawnOn() const { return drawnOn_; }
  // Rectangle calls made since the canvas was built, visible or not.
  std::uint64_t RectangleCount() const { return rectangleCount_; }
  // While set, every Rectangle call is appended to the log; nullptr stops recording.
  void RecordInto(std::vector<RectangleCall>* log) { log_ = log; }

 private:
  void Fill(PixelRect block, Pixel colour);
  PixelRect Clipped(PixelRect block) const;
  // The picture's memory: the store's, or the canvas's own, made on first use.
  Pixel* Data() const;
  std::size_t PixelCount() const;

  std::int32_t width_;
  std::int32_t height_;
  Pixel background_;
  // The pixels are here until a store takes them, and are made only once something reads or
  // draws them: a backend that moves a new canvas into its store writes the picture once, and its
  // process never touches memory for a second copy of it.
  mutable std::vector<Pixel> ownPixels_;
  std::unique_ptr<PixelStore> store_;
  ringwave::Damage damage_;
  std::uint64_t rectangleCount_ = 0;
  bool drawnOn_ = false;
  std::vector<RectangleCall>* log_ = nullptr;
};

}  // namespace ringwave
