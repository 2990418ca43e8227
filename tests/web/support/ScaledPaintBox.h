// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/PictureScale.h"
#include "tests/e2e/support/Image.h"

namespace ringwave::web {

using e2e::Image;
using e2e::PixelBox;

// The first beats of the animation after a press as a paint box of that many device pixels shows
// them by the picture's one scaling rule (platform/PictureScale.h): the program's own main window
// run headless, each beat's picture stretched or shrunk nearest-neighbour, kept as a hash.
class ScaledAnimation {
 public:
  ScaledAnimation(std::int32_t deviceWidth, std::int32_t deviceHeight, std::int64_t beats);

  // The first beat at or after from whose picture this one of the device's size is; nullopt
  // where none is.
  std::optional<std::int64_t> Find(const Image& board, std::int64_t from = 0) const;

 private:
  PictureScale across_;
  PictureScale down_;
  std::vector<std::uint64_t> hashes_;
};

// Where the board lies in a screenshot of the paint box with some of the form beyond it: the box
// that holds every pure black or pure white pixel. Fault says what else that box holds, or that
// there is no such pixel; it is empty when the box holds only black and white.
struct BoardOnScreen {
  PixelBox Area;
  Image Board;
  std::string Fault;
};
BoardOnScreen FindBoard(const Image& shot);

}  // namespace ringwave::web
