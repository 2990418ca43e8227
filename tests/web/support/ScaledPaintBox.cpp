// SPDX-License-Identifier: MIT
#include "tests/web/support/ScaledPaintBox.h"

#include <algorithm>
#include <string>

#include "app/HeadlessForm1.h"
#include "tests/support/PictureDifference.h"

namespace ringwave::web {

namespace {

// Drops the top byte, so that pixels of a screenshot and of the canvas compare by colour alone.
constexpr std::uint32_t Colour(std::uint32_t pixel) {
  return pixel & 0xFFFFFFu;
}

constexpr bool IsBlackOrWhite(std::uint32_t pixel) {
  return Colour(pixel) == 0 || Colour(pixel) == 0xFFFFFFu;
}

// FNV-1a over the colours.
class Hash {
 public:
  // Takes in a whole 24-bit colour at a step and wraps at 64 bits. The order of the pixels counts,
  // so the same colours in other places give another value.
  void Add(std::uint32_t pixel) { value_ = (value_ ^ Colour(pixel)) * 0x100000001B3u; }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325u;
};

}  // namespace

// Plays the animation without a browser and keeps one hash for each picture, scaled to the device
// size, not the pictures themselves. The hash is taken before the beat is served, so hashes_[0] is
// the picture right after the press and hashes_[n] the one after n beats.
ScaledAnimation::ScaledAnimation(std::int32_t deviceWidth, std::int32_t deviceHeight,
                                 std::int64_t beats) {
  HeadlessForm1 run;
  across_ = {.CanvasSize = run.Canvas().Width(), .DeviceSize = deviceWidth};
  down_ = {.CanvasSize = run.Canvas().Height(), .DeviceSize = deviceHeight};
  run.Press();
  for (std::int64_t beat = 0; beat < beats; ++beat) {
    Hash hash;
    for (std::int32_t y = 0; y < deviceHeight; ++y) {
      const std::int32_t row = down_.CanvasPixelAt(y);
      for (std::int32_t x = 0; x < deviceWidth; ++x) {
        hash.Add(run.Canvas().PixelAt(across_.CanvasPixelAt(x), row));
      }
    }
    hashes_.push_back(hash.Value());
    run.ServeBeat();
  }
}

// Gives the first beat at or after from whose picture has the board's hash, counted from the start
// of the animation and not from there. A board of another size matches nothing. A start past the
// end is cut to the end: with 10 hashes, 12 searches none. It must not be negative.
std::optional<std::int64_t> ScaledAnimation::Find(const Image& board, std::int64_t from) const {
  if (board.Width() != across_.DeviceSize || board.Height() != down_.DeviceSize) return {};
  Hash hash;
  for (const std::uint32_t pixel : board.Pixels()) hash.Add(pixel);
  const auto first = hashes_.begin() + std::min<std::int64_t>(from, std::ssize(hashes_));
  const auto found = std::find(first, hashes_.end(), hash.Value());
  if (found == hashes_.end()) return {};
  return found - hashes_.begin();
}

// The board is the smallest box around all black or white pixels, so what surrounds it in the shot
// must be of other colours; one stray white pixel would widen the box.
BoardOnScreen FindBoard(const Image& shot) {
  int left = shot.Width();
  int top = shot.Height();
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      if (!IsBlackOrWhite(shot.At(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  BoardOnScreen found;
  if (right < 0) {
    found.Fault = "no black or white pixel";
    return found;
  }
  // right and bottom are the last pixels inside, hence the 1: columns 10 to 19 make a width of 10.
  found.Area = {.X = left, .Y = top, .Width = right + 1 - left, .Height = bottom + 1 - top};
  found.Board = shot.Cropped(found.Area);
  for (int y = 0; y < found.Board.Height() && found.Fault.empty(); ++y) {
    for (int x = 0; x < found.Board.Width(); ++x) {
      const std::uint32_t pixel = found.Board.At(x, y);
      if (IsBlackOrWhite(pixel)) continue;
      // The position counts from the board's corner, not the shot's. The first such pixel ends
      // both loops.
      found.Fault = "device pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                    ") of the board is " + testing::Hex(pixel) + ", neither black nor white";
      break;
    }
  }
  return found;
}

}  // namespace ringwave::web
