// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>

namespace ringwave {

// How many device pixels a side show one canvas pixel at a device pixel ratio: the ratio rounded
// down, and at least one, so that every board pixel is a whole square block on any screen. At a
// fractional ratio the picture is then smaller than its paint box, and past it lies a strip of
// the window's background. Every backend that scales the picture keeps to this one rule.
inline std::int32_t PictureScale(double deviceRatio) {
  return deviceRatio >= 1 ? static_cast<std::int32_t>(std::floor(deviceRatio)) : 1;
}

}  // namespace ringwave
