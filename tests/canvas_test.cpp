// SPDX-License-Identifier: MIT
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/board/CanvasReading.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/RectContains.h"

namespace ringwave {

// For gtest's failure messages.
static void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "[" << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << ")";
}

namespace {

constexpr std::int32_t Side = 450;
constexpr TColor Red = 0x0000FF;  // 0x00BBGGRR
constexpr TColor Blue = 0xFF0000;

// A picture of the canvas's size whose pixel (x, y) is expected(x, y).
testing::PictureReader Expected(
    std::function<std::uint32_t(std::int32_t x, std::int32_t y)> expected) {
  return {.Width = Side, .Height = Side, .Pixel = std::move(expected)};
}

// A small canvas as text, a row a line and a character a pixel: '#' black, 'o' white, 'r' red,
// 'b' blue, '.' the background and '?' any other colour, so that a failure shows the picture.
std::string TextOf(const TCanvas& canvas) {
  const std::pair<TColor, char> letters[] = {
      {clBlack, '#'}, {clWhite, 'o'}, {Red, 'r'}, {Blue, 'b'}, {DefaultWindowColour, '.'}};
  std::string text = "\n";
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      const auto letter = std::find_if(
          std::begin(letters), std::end(letters),
          [&](const auto& entry) { return PixelOf(entry.first) == canvas.PixelAt(x, y); });
      text += letter == std::end(letters) ? '?' : letter->second;
    }
    text += '\n';
  }
  return text;
}

TEST(PixelOf, PutsRedGreenAndBlueWhereTheSurfaceExpectsThem) {
  EXPECT_EQ(PixelOf(clBlack), 0xFF000000u);
  EXPECT_EQ(PixelOf(clWhite), 0xFFFFFFFFu);
  EXPECT_EQ(PixelOf(Red), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(Blue), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(0x00FF00), 0xFF00FF00u);
}

struct RectangleCase {
  std::int32_t X1, Y1, X2, Y2;
  // What a canvas of Side x Side must show changed: the block clipped to the surface.
  PixelRect Changed;
};

std::ostream& operator<<(std::ostream& out, const RectangleCase& c) {
  return out << "Rectangle(" << c.X1 << ", " << c.Y1 << ", " << c.X2 << ", " << c.Y2 << ")";
}

constexpr RectangleCase RectangleCases[] = {
    {10, 20, 35, 45, {10, 20, 35, 45}},
    {440, 440, 465, 465, {440, 440, 450, 450}},
    {450, 0, 475, 25, {}},
    {-10, -10, 5, 5, {0, 0, 5, 5}},
    {0, 0, 450, 450, {0, 0, 450, 450}},
    {-100, -100, 600, 600, {0, 0, 450, 450}},
    {-3, 100, 3, 110, {0, 100, 3, 110}},         // across the left edge
    {100, -3, 110, 3, {100, 0, 110, 3}},         // across the top edge
    {445, 100, 455, 110, {445, 100, 450, 110}},  // across the right edge
    {100, 445, 110, 455, {100, 445, 110, 450}},  // across the bottom edge
    {449, 449, 450, 450, {449, 449, 450, 450}},  // the last pixel
    {-25, 0, 0, 25, {}},                         // wholly left: column 0 is x2, untouched
    {0, -25, 25, 0, {}},                         // wholly above
    {0, 450, 25, 475, {}},                       // wholly below
    {-50, 460, -10, 500, {}},                    // beyond a corner
    {5, 5, 6, 6, {5, 5, 6, 6}},                  // one pixel: all outline
    {5, 5, 7, 7, {5, 5, 7, 7}},                  // two by two: no inside
    {5, 5, 8, 8, {5, 5, 8, 8}},                  // three by three: one inside pixel
    {30, 40, 31, 90, {30, 40, 31, 90}},          // one column
};

class RectangleRule : public ::testing::TestWithParam<RectangleCase> {};

// Equal colours, as the program always draws: a solid block, and nothing else changes.
TEST_P(RectangleRule, EqualColoursFillTheClippedBlock) {
  const auto& c = GetParam();
  TCanvas canvas(Side, Side, DefaultWindowColour);
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clBlack;
  canvas.Rectangle(c.X1, c.Y1, c.X2, c.Y2);

  const auto changed = c.Changed;
  EXPECT_EQ(testing::FirstDifference(
                testing::ReaderOf(canvas), Expected([&](std::int32_t x, std::int32_t y) {
                  return PixelOf(testing::Contains(changed, x, y) ? clBlack : DefaultWindowColour);
                })),
            "");
  EXPECT_EQ(canvas.Damage().Bounds(), changed);
}

// Different colours: the outline is the ring of the whole block, so a clipped edge shows inside
// pixels and the outline only where it lies on the surface.
TEST_P(RectangleRule, DifferentColoursOutlineTheBlockInPenAndFillItWithBrush) {
  const auto& c = GetParam();
  TCanvas canvas(Side, Side, DefaultWindowColour);
  canvas.Pen.Color = Red;
  canvas.Brush.Color = Blue;
  canvas.Rectangle(c.X1, c.Y1, c.X2, c.Y2);

  EXPECT_EQ(testing::FirstDifference(
                testing::ReaderOf(canvas), Expected([&](std::int32_t x, std::int32_t y) {
                  if (!testing::Contains({c.X1, c.Y1, c.X2, c.Y2}, x, y)) {
                    return PixelOf(DefaultWindowColour);
                  }
                  const bool onOutline = x == c.X1 || x == c.X2 - 1 || y == c.Y1 || y == c.Y2 - 1;
                  return PixelOf(onOutline ? Red : Blue);
                })),
            "");
  EXPECT_EQ(canvas.Damage().Bounds(), c.Changed);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RectangleRule, ::testing::ValuesIn(RectangleCases));

TEST(Rectangle, EmptyAndInvertedBlocksSetNothing) {
  const RectangleCall calls[] = {
      {10, 10, 10, 20}, {10, 10, 20, 10}, {20, 10, 10, 20}, {10, 20, 20, 10}, {30, 30, 20, 20},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(::testing::Message() << "Rectangle(" << call.X1 << ", " << call.Y1 << ", "
                                      << call.X2 << ", " << call.Y2 << ")");
    TCanvas canvas(Side, Side, DefaultWindowColour);
    canvas.Pen.Color = Red;
    canvas.Brush.Color = Blue;
    canvas.Rectangle(call.X1, call.Y1, call.X2, call.Y2);
    EXPECT_EQ(testing::FirstDifference(testing::ReaderOf(canvas),
                                       Expected([](std::int32_t, std::int32_t) {
                                         return PixelOf(DefaultWindowColour);
                                       })),
              "");
    EXPECT_TRUE(canvas.Damage().IsEmpty());
    EXPECT_EQ(canvas.RectangleCount(), 1u);
  }
}

TEST(Rectangle, ALaterBlockDrawsOverAnEarlierOne) {
  TCanvas canvas(8, 8, DefaultWindowColour);
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clBlack;
  canvas.Rectangle(0, 0, 4, 4);
  canvas.Pen.Color = clWhite;
  canvas.Brush.Color = clWhite;
  canvas.Rectangle(2, 2, 6, 6);
  EXPECT_EQ(TextOf(canvas), R"(
####....
####....
##oooo..
##oooo..
..oooo..
..oooo..
........
........
)");
}

// A fresh canvas draws in a black pen and a white brush; each block takes the colours in force at
// its call, however often they were set, and they stay until set again.
TEST(CanvasDrawnOn, OnlyOnceARectangleSetsAPixel) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  EXPECT_FALSE(canvas.IsDrawnOn());
  canvas.Rectangle(5, 5, 5, 9);            // empty
  canvas.Rectangle(Side, 0, Side + 4, 4);  // wholly off the surface
  canvas.Rectangle(-8, -8, 0, 0);          // ends where the surface begins
  EXPECT_FALSE(canvas.IsDrawnOn());
  canvas.Rectangle(-8, -8, 1, 1);
  EXPECT_TRUE(canvas.IsDrawnOn());
}

TEST(CanvasColours, EachBlockTakesTheColoursLastSetBeforeIt) {
  TCanvas canvas(9, 4, DefaultWindowColour);
  canvas.Rectangle(0, 0, 3, 3);
  canvas.Pen.Color = Red;
  canvas.Brush.Color = clWhite;
  canvas.Pen.Color = Red;
  canvas.Brush.Color = Blue;
  canvas.Rectangle(3, 0, 6, 3);
  canvas.Rectangle(6, 0, 9, 3);
  EXPECT_EQ(TextOf(canvas), R"(
###rrrrrr
#o#rbrrbr
###rrrrrr
.........
)");
  EXPECT_EQ(canvas.Pen.Color, Red);
  EXPECT_EQ(canvas.Brush.Color, Blue);
}

std::vector<PixelRect> BlocksOf(const Damage& damage) {
  return {damage.Blocks().begin(), damage.Blocks().end()};
}

TEST(CanvasDamage, ListsEveryBlockDrawnSinceTheLastClearAsClippedAndTheirBoundingBox) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clBlack;
  canvas.Rectangle(10, 20, 35, 45);
  canvas.Rectangle(300, 5, 310, 15);
  // A different brush fills inside the outline: still one block.
  canvas.Brush.Color = clWhite;
  canvas.Rectangle(440, 440, 465, 465);
  EXPECT_EQ(canvas.Damage().Bounds(), (PixelRect{10, 5, 450, 450}));
  EXPECT_EQ(BlocksOf(canvas.Damage()),
            (std::vector<PixelRect>{{10, 20, 35, 45}, {300, 5, 310, 15}, {440, 440, 450, 450}}));

  canvas.ClearDamage();
  EXPECT_TRUE(canvas.Damage().IsEmpty());
  EXPECT_TRUE(canvas.Damage().Blocks().empty());
  canvas.Rectangle(200, 200, 225, 225);
  EXPECT_EQ(BlocksOf(canvas.Damage()), (std::vector<PixelRect>{{200, 200, 225, 225}}));
}

TEST(CanvasDamage, StaysEmptyWhenNothingOnTheSurfaceWasDrawn) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  EXPECT_TRUE(canvas.Damage().IsEmpty());
  canvas.Rectangle(450, 0, 475, 25);
  canvas.Rectangle(-25, -25, 0, 0);
  canvas.Rectangle(30, 30, 20, 20);
  EXPECT_TRUE(canvas.Damage().IsEmpty());
  EXPECT_TRUE(canvas.Damage().Blocks().empty());

  // Blocks off the surface do not widen the damage of one that is on it.
  canvas.Rectangle(100, 100, 110, 110);
  canvas.Rectangle(500, 500, 600, 600);
  EXPECT_EQ(BlocksOf(canvas.Damage()), (std::vector<PixelRect>{{100, 100, 110, 110}}));
}

// Blocks that mostly overlap merge; once the blocks cost as much to copy as their box, the box
// stands for them until the next clear.
TEST(Damage, MergesOverlapsAndGivesWayToTheBoundingBoxWhenTheBlocksCoverAsMuch) {
  struct Case {
    const char* Name;
    std::vector<PixelRect> Drawn;
    std::vector<PixelRect> Blocks;
  };
  const Case cases[] = {
      {"apart", {{0, 0, 25, 25}, {50, 0, 75, 25}}, {{0, 0, 25, 25}, {50, 0, 75, 25}}},
      {"a square drawn again a pixel on merges with its earlier self",
       {{0, 0, 25, 25}, {200, 200, 225, 225}, {1, 0, 26, 25}},
       {{0, 0, 26, 25}, {200, 200, 225, 225}}},
      {"one over the other", {{0, 0, 25, 25}, {0, 0, 25, 25}}, {{0, 0, 25, 25}}},
      {"corners overlapping stay apart while their union is larger than the two",
       {{0, 0, 20, 20}, {10, 10, 30, 30}},
       {{0, 0, 20, 20}, {10, 10, 30, 30}}},
      {"side by side, covering their box", {{0, 0, 25, 25}, {25, 0, 50, 25}}, {{0, 0, 50, 25}}},
      {"a later block after the box took over",
       {{0, 0, 10, 10}, {10, 0, 20, 10}, {100, 100, 110, 110}},
       {{0, 0, 110, 110}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Damage damage;
    for (const auto& block : c.Drawn) damage.Add(block);
    EXPECT_EQ(BlocksOf(damage), c.Blocks);
    damage.Clear();
    damage.Add({5, 5, 6, 6});
    EXPECT_EQ(BlocksOf(damage), (std::vector<PixelRect>{{5, 5, 6, 6}})) << "after a clear";
  }
}

TEST(Damage, GivesWayToTheBoundingBoxPastTheMostBlocks) {
  Damage damage;
  // Single pixels on a diagonal: their box is far larger than they are.
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(Damage::MostBlocks); ++i)
    damage.Add({i * 2, i * 2, i * 2 + 1, i * 2 + 1});
  EXPECT_EQ(damage.Blocks().size(), Damage::MostBlocks);
  damage.Add({400, 400, 401, 401});
  EXPECT_EQ(BlocksOf(damage), (std::vector<PixelRect>{{0, 0, 401, 401}}));
}

// The blocks of a ring of squares, drawn side after side from the top-left corner.
const std::vector<PixelRect> RingOfEight{{0, 0, 10, 10},   {20, 0, 30, 10},  {40, 0, 50, 10},
                                         {40, 20, 50, 30}, {40, 40, 50, 50}, {20, 40, 30, 50},
                                         {0, 40, 10, 50},  {0, 20, 10, 30}};

struct JoinCase {
  const char* Name;
  std::vector<PixelRect> Blocks;
  std::size_t Most;
  std::vector<PixelRect> Boxes;
};

const JoinCase JoinCases[] = {
    {"NoBlocks", {}, 6, {}},
    {"NoMoreThanTheMost", RingOfEight, 8, RingOfEight},
    // Where joins tie, the first pair goes first; never a box over the ring's empty middle.
    {"ARingAlongItsSides",
     RingOfEight,
     4,
     {{0, 0, 50, 10}, {40, 20, 50, 50}, {0, 40, 30, 50}, {0, 20, 10, 30}}},
    // Overlapping neighbours cost less than nothing to join, and go first.
    {"OverlappingNeighboursFirst",
     {{0, 0, 10, 10}, {5, 0, 15, 10}, {100, 100, 110, 110}, {0, 100, 10, 110}},
     3,
     {{0, 0, 15, 10}, {100, 100, 110, 110}, {0, 100, 10, 110}}},
    {"OneBoxIsTheBoundingBox", RingOfEight, 1, {{0, 0, 50, 50}}},
    {"NoneAsksForOne", RingOfEight, 0, {{0, 0, 50, 50}}},
};

class JoinIntoBoxesRule : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinIntoBoxesRule, JoinsTheNeighboursWhoseBoxAddsLeast) {
  const JoinCase& c = GetParam();
  // Memory left from an earlier call must not show in the boxes.
  std::vector<PixelRect> boxes{{1, 2, 3, 4}};
  JoinIntoBoxes(c.Blocks, c.Most, boxes);
  EXPECT_EQ(boxes, c.Boxes);
  for (const PixelRect& block : c.Blocks) {
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [&](const PixelRect& box) { return box.United(block) == box; }))
        << "a block from (" << block.Left << ", " << block.Top << ") is in no box";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinIntoBoxesRule, ::testing::ValuesIn(JoinCases),
                         [](const auto& instance) { return instance.param.Name; });

TEST(Damage, AddingAnotherDamageAddsItsBlocks) {
  Damage beat;
  beat.Add({0, 0, 25, 25});
  beat.Add({400, 400, 425, 425});
  Damage pending;
  pending.Add({200, 200, 225, 225});
  pending.Add(beat);
  EXPECT_EQ(pending.Bounds(), (PixelRect{0, 0, 425, 425}));
  EXPECT_EQ(BlocksOf(pending),
            (std::vector<PixelRect>{{200, 200, 225, 225}, {0, 0, 25, 25}, {400, 400, 425, 425}}));
}

// Memory of the test's own for a canvas's pixels. At each BeforeChange it keeps what the pixels
// showed, which must be the whole previous picture and none of the change to come.
class RecordingStore final : public PixelStore {
 public:
  explicit RecordingStore(std::size_t count) : pixels_(count) {}
  std::span<Pixel> Pixels() override { return pixels_; }
  void BeforeChange() override { seenBeforeChanges.push_back(pixels_); }

  std::vector<std::vector<Pixel>> seenBeforeChanges;

 private:
  std::vector<Pixel> pixels_;
};

std::vector<Pixel> PictureOf(const TCanvas& canvas) {
  return {canvas.Pixels().begin(), canvas.Pixels().end()};
}

TEST(CanvasStore, TakesThePictureAndIsDrawnOnFromThenOn) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  canvas.Pen.Color = Red;
  canvas.Rectangle(10, 10, 60, 60);
  const auto before = PictureOf(canvas);
  auto store = std::make_unique<RecordingStore>(before.size());
  auto& memory = *store;

  canvas.MovePixelsInto(std::move(store));
  EXPECT_EQ(canvas.Pixels().data(), memory.Pixels().data());
  EXPECT_EQ(PictureOf(canvas), before);

  canvas.Brush.Color = Blue;
  canvas.Rectangle(100, 100, 150, 150);
  EXPECT_EQ(memory.Pixels()[120 * Side + 120], PixelOf(Blue));
  EXPECT_EQ(canvas.PixelAt(10, 10), PixelOf(Red));
}

TEST(CanvasStore, GivenANewCanvasNeitherDrawnOnNorReadHoldsItsBackground) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  const std::size_t count = std::size_t{Side} * Side;
  auto store = std::make_unique<RecordingStore>(count);
  auto& memory = *store;

  canvas.MovePixelsInto(std::move(store));
  const std::vector<Pixel> background(count, PixelOf(DefaultWindowColour));
  const auto pixels = memory.Pixels();
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), background.begin(), background.end()));
}

TEST(CanvasStore, IsToldBeforeEachChangeWhileThePixelsStillShowThePreviousPicture) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  auto store = std::make_unique<RecordingStore>(canvas.Pixels().size());
  auto& memory = *store;
  canvas.MovePixelsInto(std::move(store));
  const auto untouched = PictureOf(canvas);

  canvas.Pen.Color = Red;
  canvas.Rectangle(0, 0, 25, 25);
  const auto afterFirst = PictureOf(canvas);
  canvas.Rectangle(500, 500, 525, 525);  // off the surface: no change
  canvas.Rectangle(40, 40, 30, 30);      // inverted: no change
  canvas.Rectangle(200, 200, 225, 225);

  ASSERT_EQ(memory.seenBeforeChanges.size(), 2u);
  EXPECT_EQ(memory.seenBeforeChanges[0], untouched);
  EXPECT_EQ(memory.seenBeforeChanges[1], afterFirst);
}

TEST(CanvasStore, OfTheWrongSizeIsRefusedAndThePictureStays) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  canvas.Rectangle(10, 10, 20, 20);
  const auto before = PictureOf(canvas);
  EXPECT_THROW(canvas.MovePixelsInto(std::make_unique<RecordingStore>(before.size() - 1)),
               std::invalid_argument);
  EXPECT_EQ(PictureOf(canvas), before);
  canvas.Rectangle(30, 30, 40, 40);
  EXPECT_EQ(canvas.PixelAt(35, 35), PixelOf(clWhite));
}

TEST(CanvasRecording, CountsAndLogsEveryCallAsMadeVisibleOrNot) {
  TCanvas canvas(Side, Side, DefaultWindowColour);
  std::vector<RectangleCall> log;
  canvas.Rectangle(1, 1, 2, 2);  // before recording: counted, not logged
  canvas.RecordInto(&log);
  canvas.Pen.Color = Red;
  canvas.Brush.Color = Blue;
  canvas.Rectangle(-10, -10, 5, 5);
  canvas.Rectangle(450, 0, 475, 25);
  canvas.Pen.Color = clBlack;
  canvas.Rectangle(20, 10, 10, 20);
  canvas.RecordInto(nullptr);
  canvas.Rectangle(3, 3, 4, 4);

  const std::vector<RectangleCall> expected{
      {-10, -10, 5, 5, Red, Blue},
      {450, 0, 475, 25, Red, Blue},
      {20, 10, 10, 20, clBlack, Blue},
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(canvas.RectangleCount(), 5u);
}

}  // namespace
}  // namespace ringwave
