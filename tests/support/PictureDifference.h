// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ringwave::testing {

// A pixel or colour as failure messages show it: 0xAARRGGBB.
std::string Hex(std::uint32_t value);

// Where a picture departs from the expected one, for failure messages: how many pixels differ and
// the first of them, row by row, with both values; empty when the two are equal. Both hold their
// pixels row by row, width pixels a row.
std::string PictureDifference(std::span<const std::uint32_t> shown,
                              std::span<const std::uint32_t> expected, std::int32_t width);

}  // namespace ringwave::testing
