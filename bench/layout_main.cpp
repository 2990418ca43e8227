// SPDX-License-Identifier: MIT
// Prints Form1's geometry, the beat rate, the beats in a turn and the window background of the
// backends without a system colour (the web page's) as the program has them, as one JSON object, so
// that scripts/measure-performance places its clicks and checks and lays out the web floor, and
// scripts/capture-speed.py runs whole turns, from the build rather than from copies.
// With --geometry LINE it reads a geometry line (platform/WindowGeometry.h) with the program's own
// parser and prints it as JSON, so that the scripts never parse that line again.
#include <cstdio>
#include <string_view>

#include "app/Form1Description.h"
#include "board/Turn.h"
#include "platform/BeatClock.h"
#include "platform/Colour.h"
#include "platform/WindowGeometry.h"

namespace {

// A control's or a window's box, by its name.
template <typename Box>
void PrintBox(const char* name, const Box& box) {
  std::printf(R"("%s": {"left": %d, "top": %d, "width": %d, "height": %d}, )", name, box.Left,
              box.Top, box.Width, box.Height);
}

void PrintLayout() {
  using namespace ringwave;
  std::printf(R"({"form": {"left": %d, "top": %d, "width": %d, "height": %d}, )",
              Form1Description.Left, Form1Description.Top, Form1Description.ClientWidth,
              Form1Description.ClientHeight);
  PrintBox("paint_box", PaintBox1Description);
  PrintBox("button", Button1Description);
  const Pixel window = PixelOf(DefaultWindowColour);
  std::printf(R"("beats_per_second": %lld, "beats_in_a_turn": %d, "window_colour": "#%06x"})"
              "\n",
              static_cast<long long>(BeatClock::BeatsPerSecond), BeatsInATurn, window & 0xFFFFFFu);
}

int PrintGeometry(std::string_view line) {
  const auto geometry = ringwave::ParseGeometryLine(line);
  if (!geometry) {
    std::fprintf(stderr, "ringwave-layout: not a geometry line: %.*s\n",
                 static_cast<int>(line.size()), line.data());
    return 1;
  }
  std::printf("{");
  PrintBox("window", geometry->Window);
  PrintBox("client", geometry->Client);
  std::printf(R"("dpi": %u})"
              "\n",
              static_cast<unsigned>(geometry->Dpi));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    PrintLayout();
    return 0;
  }
  if (argc == 3 && std::string_view(argv[1]) == "--geometry") return PrintGeometry(argv[2]);
  std::fprintf(stderr, "usage: ringwave-layout [--geometry LINE]\n");
  return 2;
}
