// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ringwave::testing {

// A 64-bit FNV-1a hash of a picture's pixels, over four interleaved lanes so that hashing every
// beat's picture stays cheap. Pictures of the board pattern never collide in practice, so tests
// keep hashes where keeping every picture itself would take too much memory.
inline std::uint64_t PictureHash(std::span<const std::uint32_t> pixels) {
  constexpr std::uint64_t Prime = 0x100000001b3;
  std::uint64_t a = 0xcbf29ce484222325, b = 1, c = 2, d = 3;
  std::size_t i = 0;
  for (; i + 4 <= pixels.size(); i += 4) {
    a = (a ^ pixels[i]) * Prime;
    b = (b ^ pixels[i + 1]) * Prime;
    c = (c ^ pixels[i + 2]) * Prime;
    d = (d ^ pixels[i + 3]) * Prime;
  }
  for (; i < pixels.size(); ++i) a = (a ^ pixels[i]) * Prime;
  return ((a * Prime ^ b) * Prime ^ c) * Prime ^ d;
}

}  // namespace ringwave::testing
