// SPDX-License-Identifier: MIT
#include "board/Board.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>

#include "board/BoardGeometry.h"

namespace ringwave {

namespace {

// The rings are centred on column 4, row 4.
constexpr std::int32_t CentreCell = 4;
// Even ring 4 is the last on the board; the hand-over to "ring 6" ends the sweep.
constexpr std::int32_t SweepCompleteRing = 6;
// An odd ring's marks lie this far past the even ring's, in the direction of travel.
constexpr std::int32_t OddMarkLead = 2;

// A slide direction, selected by Phase % 4.
struct SlideDirection {
  std::int32_t BoardState::*EvenMoving;
  std::int32_t BoardState::*OddMoving;
  std::int32_t Step;
  // Where every ring of the sweep starts, in half cells.
  std::int32_t StartX;
  std::int32_t StartY;
};

constexpr std::array<SlideDirection, 4> Directions{{
    {&BoardState::EvenOffsetX, &BoardState::OddOffsetX, +1, 0, 0},  // right
    {&BoardState::EvenOffsetY, &BoardState::OddOffsetY, +1, 1, 0},  // down
    {&BoardState::EvenOffsetX, &BoardState::OddOffsetX, -1, 1, 1},  // left
    {&BoardState::EvenOffsetY, &BoardState::OddOffsetY, -1, 0, 1},  // up
}};

// The direction Phase % 4 selects. The remainder is that of truncating division, so it has the sign
// of the phase: a negative phase selects none, unless it is a multiple of 4.
std::optional<std::size_t> DirectionIndex(std::int32_t phase) {
  const auto remainder = phase % 4;
  if (remainder < 0) return std::nullopt;
  return static_cast<std::size_t>(remainder);
}

struct Offsets {
  std::int32_t X;
  std::int32_t Y;
};

Offsets StartOffsets(const SlideDirection& direction, std::int32_t cell) {
  return {direction.StartX * (cell / 2), direction.StartY * (cell / 2)};
}

// The even ring's marks: at the quarter cell it starts the next odd ring, at the half cell it ends.
std::int32_t QuarterCellMark(std::int32_t cell) {
  return cell / 4;
}
std::int32_t HalfCellMark(const SlideDirection& direction, std::int32_t cell) {
  return direction.Step > 0 ? cell / 2 : 0;
}

// The odd ring's marks: at the hand-over it starts the next even ring, at the stop it halts.
std::int32_t HandOverMark(const SlideDirection& direction, std::int32_t cell) {
  return QuarterCellMark(cell) + direction.Step * OddMarkLead;
}
std::int32_t StopMark(const SlideDirection& direction, std::int32_t cell) {
  return HalfCellMark(direction, cell) + direction.Step * OddMarkLead;
}

// Phase counts sweeps without bound; past the largest value it wraps to 0, which keeps the
// direction sequence, since that value is an up sweep and 0 a right one.
std::int32_t NextPhase(std::int32_t phase) {
  return phase == std::numeric_limits<std::int32_t>::max() ? 0 : phase + 1;
}

}  // namespace

std::int32_t Board::ToggleShade(std::int32_t shade) {
  return shade == 0 ? 1 : 0;
}

void Board::DrawSquare(std::int32_t x, std::int32_t y, std::int32_t side, std::int32_t shade) {
  const TColor colour = shade == 0 ? clBlack : clWhite;
  canvas_.Pen.Color = colour;
  canvas_.Brush.Color = colour;
  canvas_.Rectangle(x, y, x + side, y + side);
}

void Board::DrawRing(std::int32_t centreX, std::int32_t centreY, std::int32_t offsetX,
                     std::int32_t offsetY, std::int32_t cell, std::int32_t shade,
                     std::int32_t radius) {
  auto& s = state_;
  const auto half = cell / 2;
  const auto reach = radius * cell;

  s.WalkX = centreX - reach;
  s.WalkY = centreY - reach;
  s.WalkLimit = centreX + reach;
  // The top side draws and then steps; the other three step and then draw, so the top-left cell
  // comes first and again last.
  while (s.WalkX <= s.WalkLimit) {
    shade = ToggleShade(shade);
    DrawSquare(s.WalkX + offsetX, s.WalkY + offsetY, half, shade);
    s.WalkX += cell;
  }
  s.WalkX -= cell;
  s.WalkLimit = centreY + reach;
  while (s.WalkY < s.WalkLimit) {
    s.WalkY += cell;
    shade = ToggleShade(shade);
    DrawSquare(s.WalkX + offsetX, s.WalkY + offsetY, half, shade);
  }
  s.WalkLimit = centreX - reach;
  while (s.WalkX > s.WalkLimit) {
    s.WalkX -= cell;
    shade = ToggleShade(shade);
    DrawSquare(s.WalkX + offsetX, s.WalkY + offsetY, half, shade);
  }
  s.WalkLimit = centreY - reach;
  while (s.WalkY > s.WalkLimit) {
    s.WalkY -= cell;
    shade = ToggleShade(shade);
    DrawSquare(s.WalkX + offsetX, s.WalkY + offsetY, half, shade);
  }
}

void Board::DrawEvenRing() {
  const auto& s = state_;
  DrawRing(s.PosX, s.PosY, s.EvenOffsetX, s.EvenOffsetY, s.CellSize, s.EvenShade, s.EvenRing);
}

void Board::DrawOddRing() {
  const auto& s = state_;
  DrawRing(s.OddCentreX, s.OddCentreY, s.OddOffsetX, s.OddOffsetY, s.CellSize, s.OddShade,
           s.OddRing);
}

void Board::SetPhaseOffsets(std::int32_t phase) {
  auto& s = state_;
  const auto direction = DirectionIndex(phase);
  if (!direction) return;
  const auto start = StartOffsets(Directions[*direction], s.CellSize);
  s.EvenOffsetX = start.X;
  s.EvenOffsetY = start.Y;
  s.OddOffsetX = start.X;
  s.OddOffsetY = start.Y;
}

void Board::StartEvenRing() {
  auto& s = state_;
  if (s.EvenRing == SweepCompleteRing) {
    // Nothing to draw: the centre cell's square has just reached the next direction's start.
    timer1_.SetEnabled(false);
    s.EvenRing = 0;
    s.OddRing = -1;
    s.Phase = NextPhase(s.Phase);
    SetPhaseOffsets(s.Phase);
    timer1_.SetEnabled(true);
    return;
  }
  DrawEvenRing();
  timer1_.SetEnabled(true);
}

void Board::PaintCells(std::int32_t side) {
  auto& s = state_;
  // Fixed bounds, whatever the cell size.
  for (s.PosX = 0; s.PosX < BoardSide; s.PosX += CellSide) {
    for (s.PosY = 0; s.PosY < BoardSide; s.PosY += CellSide) {
      s.EvenShade = ToggleShade(s.EvenShade);
      DrawSquare(s.PosX, s.PosY, side, s.EvenShade);
    }
  }
}

void Board::Button1Click() {
  auto& s = state_;
  s.CellSize = CellSide;
  s.EvenShade = 1;
  s.OddShade = 0;
  timer1_.SetInterval(1);
  timer3_.SetInterval(1);

  // Nine squares a column, an odd number, so the alternation carries over from column to column:
  // the cells come out black where column + row is even, and the quarters the other way round.
  PaintCells(s.CellSize);
  s.EvenShade = 0;
  PaintCells(s.CellSize / 2);
  s.EvenShade = ToggleShade(s.EvenShade);

  s.EvenRing = 0;
  s.OddRing = -1;
  s.Phase = 0;
  s.PosY = CentreCell * s.CellSize;
  s.PosX = CentreCell * s.CellSize;
  s.OddCentreY = CentreCell * s.CellSize;
  s.OddCentreX = CentreCell * s.CellSize;
  s.EvenOffsetX = 0;
  s.EvenOffsetY = 0;
  s.OddOffsetX = 0;
  s.OddOffsetY = 0;
  DrawEvenRing();
  // Timer3 keeps whatever state it had: a running one goes on over the empty odd ring.
  timer1_.SetEnabled(true);
}

void Board::Timer1Timer() {
  auto& s = state_;
  s.EvenShade = ToggleShade(s.EvenShade);
  DrawEvenRing();
  // Nothing in this tick changes Phase, so of the four direction tests only the one its remainder
  // names can hold: the direction is looked up once.
  const auto direction = DirectionIndex(s.Phase);
  if (!direction) return;
  const auto& d = Directions[*direction];
  auto& moving = s.*d.EvenMoving;
  moving += d.Step;
  s.EvenShade = ToggleShade(s.EvenShade);
  DrawEvenRing();
  const auto start = StartOffsets(d, s.CellSize);
  if (moving == QuarterCellMark(s.CellSize)) {
    s.OddOffsetX = start.X;
    s.OddOffsetY = start.Y;
    s.OddRing += 2;
    DrawOddRing();
    timer3_.SetEnabled(true);
  }
  if (moving == HalfCellMark(d, s.CellSize)) {
    timer1_.SetEnabled(false);
    s.EvenOffsetX = start.X;
    s.EvenOffsetY = start.Y;
  }
}

void Board::Timer3Timer() {
  auto& s = state_;
  s.OddShade = ToggleShade(s.OddShade);
  DrawOddRing();
  // Unlike Timer1Timer's, these four direction tests stay a loop, each reading Phase afresh: a
  // hand-over that ends the sweep advances Phase inside StartEvenRing, and then the next
  // direction's block runs in the same tick, on the empty odd ring.
  for (std::size_t direction = 0; direction < Directions.size(); ++direction) {
    if (DirectionIndex(s.Phase) != direction) continue;
    const auto& d = Directions[direction];
    auto& moving = s.*d.OddMoving;
    moving += d.Step;
    // The draw uses shade 0 whatever the erase left, and so the tick ends with OddShade 0: the
    // shade with which Timer1Timer's start walk of the next odd ring draws its squares.
    s.OddShade = 0;
    DrawOddRing();
    if (moving == HandOverMark(d, s.CellSize)) {
      s.EvenRing += 2;
      StartEvenRing();
    }
    if (moving == StopMark(d, s.CellSize)) timer3_.SetEnabled(false);
  }
}

}  // namespace ringwave
