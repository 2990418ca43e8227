// SPDX-License-Identifier: MIT
#include "tools/capture/IconSet.h"

#include <string>

#include "board/BoardGeometry.h"

namespace ringwave::capture {

namespace {

// Builds the path for each icon size and cuts the icon from a board picture.
constexpr int IconCells = 8;

}  // namespace

std::filesystem::path IconPath(const std::filesystem::path& directory, std::int32_t side) {
  const auto size = std::to_string(side);
  return directory / (size + "x" + size) / "apps" / "ringwave.png";
}

QImage IconOf(const QImage& picture, std::int32_t side) {
  // Dividing first gives whole pixels per cell: with 9 cells, a width of 450 gives 50 and a crop
  // of 400.
  const int cropSide = picture.width() / BoardCells * IconCells;
  return picture.copy(0, 0, cropSide, cropSide)
      .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace ringwave::capture
