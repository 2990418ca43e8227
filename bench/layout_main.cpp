// SPDX-License-Identifier: MIT
// Prints Form1's geometry, the beat rate, the beats in a turn and the window background of the
// backends without a system colour (the web page's) as the program has them, as one JSON object, so
// that scripts/measure-performance places its clicks and checks and lays out the web floor, and
// scripts/capture-speed.py runs whole turns, from the build rather than from copies.
#include <cstdio>

#include "app/Form1Description.h"
#include "board/Turn.h"
#include "platform/BeatClock.h"
#include "platform/Colour.h"

namespace {

void PrintBox(const char* name, const ringwave::ComponentDescription& control) {
  std::printf(R"("%s": {"left": %d, "top": %d, "width": %d, "height": %d}, )", name, control.Left,
              control.Top, control.Width, control.Height);
}

}  // namespace

int main() {
  using namespace ringwave;
  std::printf(R"({"form": {"left": %d, "top": %d, "width": %d, "height": %d}, )",
              Form1Description.Left, Form1Description.Top, Form1Description.ClientWidth,
              Form1Description.ClientHeight);
  PrintBox("paint_box", PaintBox1Description);
  PrintBox("button", Button1Description);
  const Pixel face = PixelOf(ButtonFaceColour);
  std::printf(R"("beats_per_second": %lld, "beats_in_a_turn": %d, "button_face": "#%06x"})"
              "\n",
              static_cast<long long>(BeatClock::BeatsPerSecond), BeatsInATurn, face & 0xFFFFFFu);
  return 0;
}
