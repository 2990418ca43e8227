// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "board/BoardState.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"

namespace ringwave {

// The board animation: the drawing primitives, the set-up of a press and the two ring drivers.
// It works on a set of board variables, draws on the paint box's canvas and switches the two
// timers. It keeps nothing of its own, so it can be made afresh for every handler call.
//
// Timer1 drives the even rings (radius 0, 2, 4) and Timer3 the odd ones (1, 3, 5). Each hands over
// to the other by offsets alone, so the rings come in the right order only while the two timers'
// ticks alternate.
class Board {
 public:
  Board(BoardState& state, TCanvas& canvas, TTimer& timer1, TTimer& timer3)
      : state_(state), canvas_(canvas), timer1_(timer1), timer3_(timer3) {}

  // 0 gives 1; every other value gives 0.
  static std::int32_t ToggleShade(std::int32_t shade);

  // A solid side x side square at (x, y): black for shade 0, white otherwise.
  void DrawSquare(std::int32_t x, std::int32_t y, std::int32_t side, std::int32_t shade);

  // Draws the half-size squares of the ring of that radius around the centre cell, clockwise from
  // its top-left cell, which is drawn first and again last. Square k gets the shade toggled k + 1
  // times, so shade 1 paints each square in its own cell's shade (erasing it) and shade 0 in the
  // opposite one (drawing it). A negative radius draws nothing. cell must be positive.
  void DrawRing(std::int32_t centreX, std::int32_t centreY, std::int32_t offsetX,
                std::int32_t offsetY, std::int32_t cell, std::int32_t shade, std::int32_t radius);

  // Puts every ring's offsets at the start offsets of the direction phase % 4. A negative phase
  // changes nothing, unless phase % 4 is 0.
  void SetPhaseOffsets(std::int32_t phase);

  // Starts the next even ring, or, once ring 4 is done, ends the sweep and starts the next one.
  void StartEvenRing();

  // Paints the board afresh, resets the board variables and starts Timer1.
  void Button1Click();
  // Slides the current even ring's squares one pixel in the sweep's direction. At the quarter-cell
  // mark it starts the next odd ring and Timer3; at the half-cell mark it stops Timer1 and puts the
  // even offsets back at the sweep's start.
  void Timer1Timer();
  // Slides the current odd ring's squares one pixel in the sweep's direction. At the hand-over mark
  // it starts the next even ring (StartEvenRing); at the stop mark it stops Timer3.
  void Timer3Timer();

 private:
  void DrawEvenRing();
  void DrawOddRing();
  // One full- or half-size square in every cell, column by column.
  void PaintCells(std::int32_t side);

  BoardState& state_;
  TCanvas& canvas_;
  TTimer& timer1_;
  TTimer& timer3_;
};

}  // namespace ringwave
