// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>

// IconSides: the sides, in pixels, the program icon is made in, from the build.
#include "tools/capture/IconSides.h"

namespace ringwave::capture {

// Where the icon of that side goes below a hicolor-style directory: NxN/apps/ringwave.png.
std::filesystem::path IconPath(const std::filesystem::path& directory, std::int32_t side);

// The icon of that side from a board picture. It shows the top-left 8 x 8 cells: every side is a
// whole multiple of 8, so nearest-neighbour scaling gives each cell and each half-size square a
// whole number of pixels, where the full 9 x 9 board would blur or lose squares at small sides.
QImage IconOf(const QImage& picture, std::int32_t side);

}  // namespace ringwave::capture
