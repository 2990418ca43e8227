// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "board/BoardState.h"

namespace ringwave {

// Lets a failed comparison of board variables name them.
inline void PrintTo(const BoardState& s, std::ostream* out) {
  *out << "{PosX " << s.PosX << ", PosY " << s.PosY << ", OddCentreX " << s.OddCentreX
       << ", OddCentreY " << s.OddCentreY << ", EvenOffsetX " << s.EvenOffsetX << ", EvenOffsetY "
       << s.EvenOffsetY << ", OddOffsetX " << s.OddOffsetX << ", OddOffsetY " << s.OddOffsetY
       << ", EvenShade " << s.EvenShade << ", OddShade " << s.OddShade << ", CellSize "
       << s.CellSize << ", EvenRing " << s.EvenRing << ", OddRing " << s.OddRing << ", Phase "
       << s.Phase << ", WalkX " << s.WalkX << ", WalkY " << s.WalkY << ", WalkLimit " << s.WalkLimit
       << "}";
}

}  // namespace ringwave
