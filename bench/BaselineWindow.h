// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace ringwave::bench {

// How much of the 450 x 450 image a beat repaints.
enum class RepaintArea {
  OneSquare,   // the 25 x 25 square that changed: the least a program of this kind can do
  WholeImage,  // all of it, every beat
};

// Runs a baseline for measuring ringwave against: a window like ringwave's ("Form1"'s size, a
// 450 x 450 image at its top-left corner, a button below it) whose image changes one 25 x 25
// square every beat, on a timerfd armed with absolute deadlines 64 times a second. Returns the
// exit code once the window is closed.
int RunBaseline(int argc, char** argv, RepaintArea area);

}  // namespace ringwave::bench
