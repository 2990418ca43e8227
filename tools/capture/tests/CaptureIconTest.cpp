// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "tools/capture/IconSides.h"

namespace ringwave::capture::testing {
namespace {

// The program's icon at each size it comes in, as embedded in the program.
class ProgramIconTest : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(ProgramIconTest, ShowsThePressedBoardWithWholePixelCells) {
  const int side = GetParam();
  const auto size = std::to_string(side);
  const QImage icon(QString::fromStdString(":/icons/" + size + "x" + size + "/apps/ringwave.png"));
  ASSERT_FALSE(icon.isNull());
  ASSERT_EQ(icon.width(), side);
  ASSERT_EQ(icon.height(), side);

  // Eight cells a side: black where column + row is even, white where it is odd, each with a
  // square of the opposite shade over its top-left quarter.
  const int cell = side / 8;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const bool blackCell = (x / cell + y / cell) % 2 == 0;
      const bool inSquare = x % cell < cell / 2 && y % cell < cell / 2;
      const QRgb expected = blackCell != inSquare ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      ASSERT_EQ(icon.pixel(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySize, ProgramIconTest, ::testing::ValuesIn(IconSides));

}  // namespace
}  // namespace ringwave::capture::testing
