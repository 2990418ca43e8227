// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ringwave {

// The board's seventeen variables, shared by the window's three handlers. All start at zero; a
// press of Button1 gives all but the walk cursor their starting values.
struct BoardState {
  // Pixel coordinates of a cell's top-left corner: during the set-up of the cell being painted,
  // afterwards of the even rings' centre cell.
  std::int32_t PosX = 0;
  std::int32_t PosY = 0;
  // The top-left corner of the odd rings' centre cell.
  std::int32_t OddCentreX = 0;
  std::int32_t OddCentreY = 0;
  // Where the current ring's half-size squares stand inside their cells.
  std::int32_t EvenOffsetX = 0;
  std::int32_t EvenOffsetY = 0;
  std::int32_t OddOffsetX = 0;
  std::int32_t OddOffsetY = 0;
  // Shade arguments of the ring walks: 1 erases a ring's squares, 0 draws them.
  std::int32_t EvenShade = 0;
  std::int32_t OddShade = 0;
  std::int32_t CellSize = 0;
  // Radii of the current rings: EvenRing 0, 2 or 4 (6 once a sweep is complete), OddRing 1, 3 or 5
  // (-1 before a sweep's first odd ring).
  std::int32_t EvenRing = 0;
  std::int32_t OddRing = 0;
  // Completed sweeps; Phase % 4 is the slide direction.
  std::int32_t Phase = 0;
  // DrawRing's cursor.
  std::int32_t WalkX = 0;
  std::int32_t WalkY = 0;
  std::int32_t WalkLimit = 0;

  bool operator==(const BoardState&) const = default;
};

// The seventeen by name, in the order above, for whatever lists them all: the capture tool's trace,
// the tests' reports.
struct BoardVariable {
  std::string_view Name;
  std::int32_t BoardState::*Value;
};
inline constexpr std::array<BoardVariable, 17> BoardVariableTable{{
    {"PosX", &BoardState::PosX},
    {"PosY", &BoardState::PosY},
    {"OddCentreX", &BoardState::OddCentreX},
    {"OddCentreY", &BoardState::OddCentreY},
    {"EvenOffsetX", &BoardState::EvenOffsetX},
    {"EvenOffsetY", &BoardState::EvenOffsetY},
    {"OddOffsetX", &BoardState::OddOffsetX},
    {"OddOffsetY", &BoardState::OddOffsetY},
    {"EvenShade", &BoardState::EvenShade},
    {"OddShade", &BoardState::OddShade},
    {"CellSize", &BoardState::CellSize},
    {"EvenRing", &BoardState::EvenRing},
    {"OddRing", &BoardState::OddRing},
    {"Phase", &BoardState::Phase},
    {"WalkX", &BoardState::WalkX},
    {"WalkY", &BoardState::WalkY},
    {"WalkLimit", &BoardState::WalkLimit},
}};
static_assert(sizeof(BoardState) == BoardVariableTable.size() * sizeof(std::int32_t),
              "every board variable is in the table");

}  // namespace ringwave
