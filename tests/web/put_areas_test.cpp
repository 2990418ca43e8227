// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/HeadlessForm1.h"
#include "platform/web/DeviceImage.h"
#include "platform/web/PutAreas.h"

namespace ringwave {

void PrintTo(const PixelRect& area, std::ostream* out) {
  *out << "(" << area.Left << ", " << area.Top << ", " << area.Right << ", " << area.Bottom << ")";
}

namespace web {
namespace {

bool Holds(const PixelRect& outer, const PixelRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

std::string Text(const PixelRect& area) {
  return ::testing::PrintToString(area);
}

// In no order: the puts of a beat all reach the screen together.
std::vector<PixelRect> Sorted(std::vector<PixelRect> areas) {
  std::sort(areas.begin(), areas.end(), [](const PixelRect& one, const PixelRect& other) {
    return std::tie(one.Left, one.Top, one.Right, one.Bottom) <
           std::tie(other.Left, other.Top, other.Right, other.Bottom);
  });
  return areas;
}

struct PlanCase {
  const char* Name;
  std::vector<PixelRect> Added;
  std::vector<PixelRect> Put;
};

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, PutsTheAreasAddedInAsFewPutsAsPay) {
  PutAreas puts;
  for (const PixelRect& area : GetParam().Added) puts.Add(area);
  const std::vector<PixelRect> put(puts.Areas().begin(), puts.Areas().end());
  EXPECT_EQ(Sorted(put), Sorted(GetParam().Put));
  // Planned again for the next beat, from nothing.
  puts.Clear();
  EXPECT_TRUE(puts.Areas().empty());
}

// Squares of 26 x 25, as a square drawn a pixel further on and its earlier self.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plan,
    ::testing::Values(
        PlanCase{"Nothing", {{5, 5, 5, 30}}, {}},
        PlanCase{"OneSquare", {{0, 0, 26, 25}}, {{0, 0, 26, 25}}},
        // Their box would add 400 x 25 pixels that did not change: two puts cost less.
        PlanCase{
            "FarApart", {{0, 0, 26, 25}, {400, 0, 426, 25}}, {{0, 0, 26, 25}, {400, 0, 426, 25}}},
        PlanCase{"ARingsSideWithGaps",
                 {{0, 0, 26, 25}, {50, 0, 76, 25}, {100, 0, 126, 25}},
                 {{0, 0, 126, 25}}},
        PlanCase{"Overlapping", {{0, 0, 26, 25}, {10, 10, 36, 35}}, {{0, 0, 36, 35}}},
        // The first two are too far apart for one put until the third, between them, joins one.
        PlanCase{"JoinedThroughAThird",
                 {{0, 0, 26, 25}, {200, 0, 226, 25}, {100, 0, 126, 25}},
                 {{0, 0, 226, 25}}},
        PlanCase{"ACornerOfTwoSides",
                 {{0, 0, 26, 25}, {0, 300, 26, 325}, {0, 50, 26, 75}, {300, 300, 326, 325}},
                 {{0, 0, 26, 75}, {0, 300, 26, 325}, {300, 300, 326, 325}}}),
    [](const auto& instance) { return std::string(instance.param.Name); });

// Every beat of the program's own animation, at device pixel ratios below, at and above one: each
// block the beat changed is inside one of the areas put, never more puts than blocks, and never
// more pixels put than the puts saved are worth, so a frame is whole and costs no more than the
// blocks themselves.
TEST(PutAreasOfTheAnimation, CoverEveryChangedBlockOfEveryBeat) {
  for (const double ratio : {0.75, 1.0, 1.5, 3.0}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    HeadlessForm1 run;
    DeviceImage image(run.Canvas());
    const auto side = static_cast<std::int32_t>(run.Canvas().Width() * ratio);
    image.Fit(side, side);
    run.Press();
    std::int64_t blocks = 0;
    std::int64_t puts = 0;
    for (int beat = 0; beat < 1000; ++beat) {
      run.ServeBeat();
      const Damage& damage = run.Platform().LastRepaint();
      PutAreas plan;
      std::int64_t blockPixels = 0;
      for (const PixelRect& block : damage.Blocks()) {
        plan.Add(image.DeviceArea(block));
        blockPixels += image.DeviceArea(block).Area();
      }
      std::int64_t putPixels = 0;
      for (const PixelRect& area : plan.Areas()) {
        putPixels += area.Area();
        ASSERT_TRUE(Holds(image.DeviceArea(damage.Bounds()), area)) << Text(area);
      }
      for (const PixelRect& block : damage.Blocks()) {
        const PixelRect area = image.DeviceArea(block);
        bool held = false;
        for (const PixelRect& put : plan.Areas()) held = held || Holds(put, area);
        ASSERT_TRUE(held) << "beat " << beat << ": no put holds " << Text(area);
      }
      const auto saved = static_cast<std::int64_t>(damage.Blocks().size() - plan.Areas().size());
      ASSERT_GE(saved, 0);
      ASSERT_LE(putPixels, blockPixels + saved * PutAreas::PixelsAPutCosts) << "beat " << beat;
      blocks += static_cast<std::int64_t>(damage.Blocks().size());
      puts += static_cast<std::int64_t>(plan.Areas().size());
    }
    // Where a put costs as much as many pixels, the merging pays in the animation itself: far
    // fewer puts than blocks. At a ratio of 3 a block has nine times as many.
    if (ratio <= 1.5) EXPECT_LT(puts * 2, blocks);
    RecordProperty("puts_per_block_at_" + std::to_string(ratio),
                   std::to_string(static_cast<double>(puts) / static_cast<double>(blocks)));
  }
}

}  // namespace
}  // namespace web
}  // namespace ringwave
