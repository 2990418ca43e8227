// SPDX-License-Identifier: MIT
#include "bench/BaselineWindow.h"

// Passes the arguments to RunBaseline with OneSquare and returns its result.
int main(int argc, char** argv) {
  return ringwave::bench::RunBaseline(argc, argv, ringwave::bench::RepaintArea::OneSquare);
}
