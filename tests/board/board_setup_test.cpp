// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "board/BoardState.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/board/BoardStatePrinting.h"
#include "tests/board/FormRun.h"
#include "tests/support/BoardReading.h"
#include "tests/support/PictureDifference.h"

namespace ringwave {
namespace {

using testing::FormRun;
using testing::IsBlackCell;

// Checks what a press does to the board's picture, its variables, the timers and the recorded
// rectangle calls. Each test builds a FormRun of its own, drives it with Press and ServeBeats,
// then reads the results from the run and from BoardVariables, which is reached directly and not
// through the run. Two helpers hold the state expected after a press, so a first press and a later
// one are held to the same picture and values. The expected picture comes from arithmetic on
// cells, independently of the rectangles the form issues.
constexpr std::int32_t Side = PaintBox1Description.Width;
constexpr std::int32_t Cell = 50;

// The set-up's picture: each cell black where column + row is even, white otherwise, its top-left
// 25 x 25 quarter the other way round.
std::vector<Pixel> SetUpPicture() {
  std::vector<Pixel> picture;
  picture.reserve(Side * Side);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const bool quarter = x % Cell < Cell / 2 && y % Cell < Cell / 2;
      // Comparing the two flags with != flips the cell's shade inside the quarter. Pixel (60, 10)
      // lies in cell (1, 0), white by its odd sum, but 10 < 25 both ways, so it comes out black;
      // pixel (80, 10) has 80 % 50 = 30, misses the quarter and stays white.
      const bool black = IsBlackCell(x / Cell, y / Cell) != quarter;
      picture.push_back(PixelOf(black ? clBlack : clWhite));
    }
  }
  return picture;
}

void ExpectSetUpPicture(const TCanvas& canvas) {
  // Built on the first call and reused by later ones. A failed size check below leaves this helper
  // only; the calling test carries on.
  static const std::vector<Pixel> expected = SetUpPicture();
  ASSERT_EQ(canvas.Pixels().size(), expected.size());
  EXPECT_EQ(testing::PictureDifference(canvas.Pixels(), expected, Side), "")
      << "against the set-up picture";
}

void ExpectSetUpVariables(const BoardState& state) {
  // Pointers to members let one loop check the listed fields and name whichever differs. A field
  // added to BoardState goes unchecked here until it gets a row.
  const struct {
    const char* Name;
    std::int32_t BoardState::*Variable;
    std::int32_t Value;
  } table[] = {
      {"CellSize", &BoardState::CellSize, 50},
      {"EvenShade", &BoardState::EvenShade, 0},
      {"OddShade", &BoardState::OddShade, 0},
      {"PosX", &BoardState::PosX, 200},
      {"PosY", &BoardState::PosY, 200},
      {"OddCentreX", &BoardState::OddCentreX, 200},
      {"OddCentreY", &BoardState::OddCentreY, 200},
      {"EvenRing", &BoardState::EvenRing, 0},
      {"OddRing", &BoardState::OddRing, -1},
      {"Phase", &BoardState::Phase, 0},
      {"EvenOffsetX", &BoardState::EvenOffsetX, 0},
      {"EvenOffsetY", &BoardState::EvenOffsetY, 0},
      {"OddOffsetX", &BoardState::OddOffsetX, 0},
      {"OddOffsetY", &BoardState::OddOffsetY, 0},
      {"WalkX", &BoardState::WalkX, 200},
      {"WalkY", &BoardState::WalkY, 200},
      {"WalkLimit", &BoardState::WalkLimit, 200},
  };
  for (const auto& entry : table) {
    EXPECT_EQ(state.*entry.Variable, entry.Value) << entry.Name;
  }
}

TEST(BoardSetUp, NothingRunsOrShowsBeforeThePress) {
  FormRun run;
  run.ServeBeats(200);

  EXPECT_TRUE(run.Calls().empty());
  EXPECT_FALSE(run.Form().Timer1->Enabled());
  EXPECT_FALSE(run.Form().Timer3->Enabled());
  // Holds only if BoardVariables is at its defaults here, whichever tests ran earlier in the same
  // process.
  EXPECT_EQ(BoardVariables, BoardState{});
  const auto pixels = run.Canvas().Pixels();
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(),
                          [](Pixel pixel) { return pixel == PixelOf(DefaultWindowColour); }));
}

TEST(BoardSetUp, PressPaintsTheWholeBoardAndSetsTheBoardVariables) {
  FormRun run;
  run.Press();

  ExpectSetUpPicture(run.Canvas());
  ExpectSetUpVariables(BoardVariables);
}

TEST(BoardSetUp, PressIssuesTwoPassesColumnByColumnAndOneClosingWalk) {
  FormRun run;
  run.Press();

  ASSERT_EQ(run.Calls().size(), 1u);
  const auto& rectangles = run.Calls()[0].Rectangles;
  // Two passes over 9 x 9 cells and one closing rectangle make 2 * 81 + 1 = 163. This has to stop
  // the test on failure, since the code below indexes up to 162.
  ASSERT_EQ(rectangles.size(), 163u);
  EXPECT_EQ(run.Canvas().RectangleCount(), 163u);
  for (const std::int32_t pass : {0, 1}) {
    const auto side = pass == 0 ? Cell : Cell / 2;
    for (std::int32_t column = 0; column < 9; ++column) {
      for (std::int32_t row = 0; row < 9; ++row) {
        SCOPED_TRACE(::testing::Message()
                     << "pass " << pass << ", column " << column << ", row " << row);
        // The half-size pass gives each quarter the shade opposite to its cell's.
        const bool black = IsBlackCell(column, row) == (pass == 0);
        const TColor colour = black ? clBlack : clWhite;
        const RectangleCall expected{column * Cell,     row * Cell, column * Cell + side,
                                     row * Cell + side, colour,     colour};
        // Rows run fastest, then columns, then passes. Pass 1, column 2, row 3 is index 81 + 18 +
        // 3 = 102: the block (100, 150, 125, 175), black because the cell itself is white.
        EXPECT_EQ(rectangles[static_cast<std::size_t>(81 * pass + 9 * column + row)], expected);
      }
    }
  }
  // The walk's block is the top-left quarter of cell (4, 4), a black cell, so the second pass has
  // already painted it white.
  EXPECT_EQ(rectangles[162], (RectangleCall{200, 200, 225, 225, clWhite, clWhite}));
}

TEST(BoardSetUp, ClosingWalkLeavesThePictureOfTheTwoPasses) {
  FormRun run;
  run.Press();
  const auto& rectangles = run.Calls().at(0).Rectangles;
  ASSERT_EQ(rectangles.size(), 163u);

  // The picture as the two passes left it, drawn again from their recorded rectangles.
  TCanvas passes(Side, Side, DefaultWindowColour);
  // Stops short of index 162, the closing walk, so a pixel the walk altered would show as a
  // difference.
  for (std::size_t i = 0; i < 162; ++i) {
    passes.Pen.Color = rectangles[i].Pen;
    passes.Brush.Color = rectangles[i].Brush;
    passes.Rectangle(rectangles[i].X1, rectangles[i].Y1, rectangles[i].X2, rectangles[i].Y2);
  }

  const auto expected = passes.Pixels();
  const auto shown = run.Canvas().Pixels();
  // The form with four iterators compares lengths too, so pictures of unequal size fail instead of
  // being read past their end.
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected.begin(), expected.end()));
}

TEST(BoardSetUp, PressStartsTimer1AndLeavesTimer3AsItWas) {
  // Both starting states are needed: with one alone, a press that forced Timer3 into that state
  // would still pass.
  for (const bool timer3Running : {false, true}) {
    SCOPED_TRACE(timer3Running ? "Timer3 enabled before the press" : "Timer3 disabled before");
    FormRun run;
    auto& form = run.Form();
    form.Timer3->SetEnabled(timer3Running);

    run.Press();

    EXPECT_TRUE(form.Timer1->Enabled());
    EXPECT_EQ(form.Timer1->Interval(), 1u);
    EXPECT_EQ(form.Timer3->Enabled(), timer3Running);
    EXPECT_EQ(form.Timer3->Interval(), 1u);
  }
}

TEST(BoardSetUp, FurtherPressRepaintsTheBoardAndResetsTheVariables) {
  // Moments of the animation: mid-slide in the first sweep, in a down sweep, in a left sweep
  // while odd squares overhang their cells, and in an up sweep.
  for (const std::int64_t beats : {20, 100, 190, 260}) {
    SCOPED_TRACE(::testing::Message() << "second press after " << beats << " beats");
    FormRun run;
    run.Press();
    run.ServeBeats(beats);
    const auto shown = run.Canvas().Pixels();
    const auto setUp = SetUpPicture();
    // Without this check the test could pass with a second press that paints nothing, because the
    // board would still show the first press's picture.
    ASSERT_FALSE(std::equal(shown.begin(), shown.end(), setUp.begin(), setUp.end()))
        << "the animation has moved squares";

    run.Press();

    ExpectSetUpPicture(run.Canvas());
    ExpectSetUpVariables(BoardVariables);
    EXPECT_TRUE(run.Form().Timer1->Enabled());
  }
}

}  // namespace
}  // namespace ringwave
