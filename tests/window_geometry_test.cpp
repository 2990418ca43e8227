// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/WindowGeometry.h"

namespace ringwave {
namespace {

// The line the Windows backend writes is the line the tests and scripts read back, negative
// places included (a window on a screen left of the primary one).
TEST(GeometryLine, ReadsBackWhatItWrites) {
  const WindowGeometry geometry{
      .Window = {-8, 27, 557, 629}, .Client = {0, 58, 541, 590}, .Dpi = 144};
  EXPECT_EQ(GeometryLine(geometry), "window -8 27 557 629 client 0 58 541 590 dpi 144");
  EXPECT_EQ(ParseGeometryLine(GeometryLine(geometry)), geometry);
  EXPECT_EQ(ParseGeometryLine(GeometryLine(geometry) + "\r"), geometry);
}

TEST(GeometryLine, AnyOtherLineIsNone) {
  for (const std::string line :
       {"", "ringwave: no display", "window 1 2 3 4 client 5 6 7 8",
        "window 1 2 3 4 client 5 6 7 8 dpi", "window 1 2 3 4 frame 5 6 7 8 dpi 96",
        "window 1 2 3 4 client 5 6 7 8 dpi 96 more", "window 1 2 3x 4 client 5 6 7 8 dpi 96",
        "window 1 2 3 4 client 5 6 7 8 dpi -96"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(ParseGeometryLine(line), std::nullopt);
  }
}

}  // namespace
}  // namespace ringwave
