// SPDX-License-Identifier: MIT
#pragma once

#include "app/Form1Description.h"
#include "board/Board.h"
#include "board/BoardState.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "platform/headless/HeadlessBackend.h"

namespace ringwave::testing {

// A Board on board variables, a canvas and two timers of the test's own, without a window. The
// canvas starts grey, neither board shade, so every pixel a call paints shows.
struct StandaloneBoard {
  static constexpr TColor Background = 0x808080;

  headless::HeadlessBackend platform;
  TApplication application{platform};
  TTimer timer1{"Timer1", application.Clock()};
  TTimer timer3{"Timer3", application.Clock()};
  TCanvas canvas{PaintBox1Description.Width, PaintBox1Description.Height, Background};
  BoardState state;
  Board board{state, canvas, timer1, timer3};
};

}  // namespace ringwave::testing
