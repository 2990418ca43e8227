// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"
#include "tests/board/BoardStatePrinting.h"
#include "tests/board/StandaloneBoard.h"
#include "tests/support/BoardReading.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/RectContains.h"

namespace ringwave {
namespace {

using testing::IsBlackCell;
using testing::StandaloneBoard;

// Checks the board's low-level drawing at two levels: the rectangle calls sent to the canvas and
// the pixels left on it. Single squares are tested on a fresh board per case, so one case's paint
// cannot reach the next. Ring tests share a fixture that logs each rectangle, turn logged corners
// back into cell steps, and compare the whole board state before and after. The last test goes
// through a button press, then erases and redraws one ring, comparing pixels with a saved picture.
constexpr std::int32_t Cell = 50;
// Top-left corner of column 4, row 4, since 4 * 50 = 200, not the middle pixel of that cell.
constexpr std::int32_t Centre = 200;

// Where the canvas departs from the colour inside block and the background outside it; empty
// when it shows just that.
std::string CheckOnlyBlockPainted(const TCanvas& canvas, PixelRect block, TColor colour) {
  // Filled row by row with x running fastest, so pixel (x, y) sits at y * Width + x.
  std::vector<Pixel> expected;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      expected.push_back(
          PixelOf(testing::Contains(block, x, y) ? colour : StandaloneBoard::Background));
    }
  }
  return testing::PictureDifference(canvas.Pixels(), expected, canvas.Width());
}

// The log belongs to the derived class, so it is destroyed before the canvas in the base; TearDown
// detaches it first so that the canvas does not keep a pointer to a dead vector.
class BoardPrimitives : public ::testing::Test, protected StandaloneBoard {
 protected:
  void SetUp() override { canvas.RecordInto(&log); }
  void TearDown() override { canvas.RecordInto(nullptr); }

  std::vector<RectangleCall> log;
};

// The board holds only the shades 0 and 1.
TEST(ToggleShade, TurnsZeroIntoOneAndOneIntoZero) {
  EXPECT_EQ(Board::ToggleShade(0), 1);
  EXPECT_EQ(Board::ToggleShade(1), 0);
}

TEST(DrawSquare, PaintsExactlyItsClippedBlock) {
  // Painted is the part expected to survive clipping, with exclusive right and bottom edges. At X
  // -23 and side 25 the square ends at 2, so only columns 0 and 1 show. The {} entry expects no
  // painted pixel at all.
  const struct {
    const char* What;
    std::int32_t X, Y, Side, Shade;
    PixelRect Painted;
    TColor Colour;
  } cases[] = {
      {"column and row x + side stay untouched", 0, 0, 50, 0, {0, 0, 50, 50}, clBlack},
      {"any non-zero shade is white", 100, 100, 25, 7, {100, 100, 125, 125}, clWhite},
      {"a negative shade is white too", 10, 20, 25, -1, {10, 20, 35, 45}, clWhite},
      {"clipped at the left edge", -23, 0, 25, 0, {0, 0, 2, 25}, clBlack},
      {"clipped at the bottom-right corner", 440, 440, 25, 1, {440, 440, 450, 450}, clWhite},
      {"wholly right of the paint box", 450, 0, 25, 0, {}, clBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    StandaloneBoard fresh;
    std::vector<RectangleCall> calls;
    fresh.canvas.RecordInto(&calls);

    fresh.board.DrawSquare(c.X, c.Y, c.Side, c.Shade);

    EXPECT_EQ(CheckOnlyBlockPainted(fresh.canvas, c.Painted, c.Colour), "");
    // The recorded call carries unclipped coordinates, such as -23 to 2, even where only part of
    // the square shows. Pen and brush must match, or the square would have a border of another
    // colour.
    const RectangleCall expected{c.X, c.Y, c.X + c.Side, c.Y + c.Side, c.Colour, c.Colour};
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], expected);
    EXPECT_EQ(fresh.canvas.Pen.Color, c.Colour);
    EXPECT_EQ(fresh.canvas.Brush.Color, c.Colour);
    // The vector is declared after the board and so dies first; detach it while it still exists.
    fresh.canvas.RecordInto(nullptr);
  }
}

// The ordering is needed by std::set, which the ring test uses to count distinct cells.
struct CellStep {
  std::int32_t Column;
  std::int32_t Row;
  bool operator==(const CellStep&) const = default;
  auto operator<=>(const CellStep&) const = default;
};

TEST_F(BoardPrimitives, DrawRingWalksItsRingClockwiseInAlternatingShades) {
  // From radius 0 up, Squares is 8 * radius + 1, because the walk paints its starting corner again
  // at the end: radius 4 gives 33. The walk columns are the cursor's final values, free of the
  // offsets: 200 - 4 * 50 = 0 for radius 4. A radius of -1 paints nothing, yet still leaves the
  // cursor at 200, 250 and the limit at 250.
  const struct {
    std::int32_t Radius, OffsetX, OffsetY, Shade;
    std::uint64_t Squares;
    std::int32_t WalkX, WalkY, WalkLimit;
  } cases[] = {
      {-1, 0, 0, 0, 0, 200, 250, 250}, {-1, 7, 3, 1, 0, 200, 250, 250},
      {0, 0, 0, 0, 1, 200, 200, 200},  {0, 5, 9, 1, 1, 200, 200, 200},
      {1, 0, 0, 1, 9, 150, 150, 150},  {1, 3, 7, 0, 9, 150, 150, 150},
      {4, 0, 0, 0, 33, 0, 0, 0},       {4, 25, 25, 1, 33, 0, 0, 0},
      {5, 0, 0, 0, 41, -50, -50, -50}, {5, 12, 20, 1, 41, -50, -50, -50},
  };
  // The order given for radius 1, in cells from the centre.
  const std::vector<CellStep> radiusOneOrder{{-1, -1}, {0, -1}, {1, -1}, {1, 0},  {1, 1},
                                             {0, 1},   {-1, 1}, {-1, 0}, {-1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.Radius << ", offsets (" << c.OffsetX << ", "
                                      << c.OffsetY << "), shade " << c.Shade);
    // The fixture's log grows across cases, so it is emptied to make index 0 this ring's first
    // square.
    log.clear();
    // Values the walk must overwrite before reading, and variables it must leave alone.
    state = {.PosX = 1,
             .PosY = 2,
             .OddCentreX = 3,
             .OddCentreY = 4,
             .EvenOffsetX = 5,
             .EvenOffsetY = 6,
             .OddOffsetX = 7,
             .OddOffsetY = 8,
             .EvenShade = c.Shade,
             .OddShade = 10,
             .CellSize = 11,
             .EvenRing = 12,
             .OddRing = 13,
             .Phase = 14,
             .WalkX = -999,
             .WalkY = 999,
             .WalkLimit = 12345};
    const BoardState before = state;
    const auto countBefore = canvas.RectangleCount();

    board.DrawRing(Centre, Centre, c.OffsetX, c.OffsetY, Cell, state.EvenShade, c.Radius);

    EXPECT_EQ(canvas.RectangleCount() - countBefore, c.Squares);
    // Stops the test on a wrong count, since the checks below index the log and read its front and
    // back.
    ASSERT_EQ(log.size(), c.Squares);
    std::vector<CellStep> order;
    for (std::size_t k = 0; k < log.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "square " << k);
      const auto& square = log[k];
      EXPECT_EQ(square.X2 - square.X1, Cell / 2);
      EXPECT_EQ(square.Y2 - square.Y1, Cell / 2);
      // Removes the offset and centre to get back to whole cells. With radius 4 and offset 25 the
      // first square starts at 25, so 25 - 25 - 200 = -200, which is column -4.
      const auto dx = square.X1 - c.OffsetX - Centre;
      const auto dy = square.Y1 - c.OffsetY - Centre;
      // Checked before dividing, because integer division would silently round a misaligned square
      // to a cell.
      EXPECT_EQ(dx % Cell, 0);
      EXPECT_EQ(dy % Cell, 0);
      const CellStep step{dx / Cell, dy / Cell};
      order.push_back(step);
      // Shade 0 draws white first, any other shade black first, alternating from there.
      const bool blackSquare = (k % 2 == 0) == (c.Shade != 0);
      const TColor colour = blackSquare ? clBlack : clWhite;
      EXPECT_EQ(square.Pen, colour);
      EXPECT_EQ(square.Brush, colour);
      // So shade 1 paints each square in its own cell's shade and shade 0 in the opposite one.
      EXPECT_EQ(blackSquare == IsBlackCell(4 + step.Column, 4 + step.Row), c.Shade != 0);
    }
    if (c.Radius == 0) {
      EXPECT_EQ(order, (std::vector<CellStep>{{0, 0}}));
    }
    if (c.Radius == 1) {
      EXPECT_EQ(order, radiusOneOrder);
    }
    if (c.Radius >= 1) {
      // A closed walk from the top-left corner cell, rightward first, one cell a step, over every
      // cell of the ring exactly once: that is the ring clockwise.
      const CellStep corner{-c.Radius, -c.Radius};
      EXPECT_EQ(order.front(), corner);
      EXPECT_EQ(order.back(), corner);
      EXPECT_EQ(order[1], (CellStep{-c.Radius + 1, -c.Radius}));
      for (std::size_t k = 1; k < order.size(); ++k) {
        // A distance of exactly 1 rules out diagonal moves, skipped cells and standing still.
        EXPECT_EQ(std::abs(order[k].Column - order[k - 1].Column) +
                      std::abs(order[k].Row - order[k - 1].Row),
                  1)
            << "step " << k;
      }
      const std::set<CellStep> visited(order.begin(), order.end());
      // The closing corner collapses in the set, leaving 8 * radius distinct cells. As each lies
      // at distance radius from the centre, that is the full ring.
      EXPECT_EQ(visited.size(), static_cast<std::size_t>(8 * c.Radius));
      for (const auto& step : visited) {
        EXPECT_EQ(std::max(std::abs(step.Column), std::abs(step.Row)), c.Radius);
      }
    }
    // Starting from the saved state makes any stray write to another variable fail the comparison,
    // including one to the shade passed in.
    BoardState expected = before;
    expected.WalkX = c.WalkX;
    expected.WalkY = c.WalkY;
    expected.WalkLimit = c.WalkLimit;
    EXPECT_EQ(state, expected) << "only the walk cursor may change";
  }
}

// At the left and top, squares start at 200 - 250 = -50 and, with the largest offset, end at -50 +
// 25 + 25 = 0, which is exclusive. At the right and bottom they start at 450, already past the
// last pixel.
TEST_F(BoardPrimitives, RadiusFiveIsWhollyOutsideThePaintBox) {
  for (const std::int32_t shade : {0, 1}) {
    for (std::int32_t offsetY = 0; offsetY <= Cell / 2; ++offsetY) {
      for (std::int32_t offsetX = 0; offsetX <= Cell / 2; ++offsetX) {
        const auto countBefore = canvas.RectangleCount();
        board.DrawRing(Centre, Centre, offsetX, offsetY, Cell, shade, 5);
        // Proves that the squares were really issued, so an empty damage area means clipping and
        // not a skipped ring.
        ASSERT_EQ(canvas.RectangleCount() - countBefore, 41u);
        ASSERT_TRUE(canvas.Damage().IsEmpty()) << "a pixel was drawn at offsets (" << offsetX
                                               << ", " << offsetY << "), shade " << shade;
      }
    }
  }
  EXPECT_EQ(CheckOnlyBlockPainted(canvas, {}, clBlack), "") << "a pixel changed";
}

TEST_F(BoardPrimitives, RingOneErasedAndRedrawnOnThePressedBoard) {
  board.Button1Click();
  // Copied into its own vector so that later drawing cannot alter the reference picture.
  const std::vector<Pixel> pressed(canvas.Pixels().begin(), canvas.Pixels().end());

  board.DrawRing(Centre, Centre, 0, 0, Cell, 1, 1);

  // The eight cells around the centre show their plain board shade; nothing else changed.
  std::int64_t wrong = 0;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      const auto column = x / Cell;
      const auto row = y / Cell;
      // The larger of the two distances is 1 for exactly the eight neighbours of cell (4, 4). The
      // whole 50-pixel cell must look plain, although the erase covers only its top-left 25 by 25
      // pixels, so the rest must already have been plain.
      const bool ringOne = std::max(std::abs(column - 4), std::abs(row - 4)) == 1;
      const Pixel expected = ringOne ? PixelOf(IsBlackCell(column, row) ? clBlack : clWhite)
                                     : pressed[static_cast<std::size_t>(y * canvas.Width() + x)];
      // The counter rises only on a mismatch, and only the first one is reported, which avoids
      // thousands of messages.
      if (canvas.PixelAt(x, y) != expected && wrong++ == 0) {
        ADD_FAILURE() << "first wrong pixel after the erase: (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  // Shade 0 paints each square opposite to its cell, for example white on the black cell (3, 3),
  // undoing the erase made with shade 1.
  board.DrawRing(Centre, Centre, 0, 0, Cell, 0, 1);

  const auto pixels = canvas.Pixels();
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), pressed.begin(), pressed.end()))
      << "the redraw restores the picture";
}

}  // namespace
}  // namespace ringwave
