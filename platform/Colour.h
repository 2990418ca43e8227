// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace ringwave {

// A colour value as the program passes it around: 0x00BBGGRR, red in the low byte.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// The window colour of the backends that have no system colour of their own to take: Windows'
// system colour for button faces, which fills a window's client area there.
inline constexpr TColor DefaultWindowColour = 0xF0F0F0;

// One pixel of a surface: 0xFFRRGGBB, the layout of QImage::Format_RGB32, so the Qt backend can
// show a surface without converting it.
using Pixel = std::uint32_t;

constexpr Pixel PixelOf(TColor colour) {
  const auto bgr = static_cast<std::uint32_t>(colour);
  const auto red = bgr & 0xFFu;
  const auto green = (bgr >> 8) & 0xFFu;
  const auto blue = (bgr >> 16) & 0xFFu;
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace ringwave
