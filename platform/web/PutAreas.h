// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Canvas.h"

namespace ringwave::web {

// The rectangles of device pixels that one beat puts onto the page's canvas: together they cover
// every area added, in as few puts as pay. A put costs the browser about as much as a few
// thousand more pixels of one (docs/web.md), so two areas go as one wherever their bounding box
// adds fewer pixels than that: the squares along a side of a ring become one put. The storage is
// fixed, so a beat allocates nothing.
class PutAreas {
 public:
  static constexpr std::int64_t PixelsAPutCosts = 4096;
  // A damage's blocks are at most this many.
  static constexpr std::size_t MostAreas = Damage::MostBlocks;

  void Clear() { count_ = 0; }
  void Add(const PixelRect& area);
  std::span<const PixelRect> Areas() const { return {areas_.data(), count_}; }

 private:
  std::array<PixelRect, MostAreas> areas_{};
  std::size_t count_ = 0;
};

}  // namespace ringwave::web
