// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

#include "tools/capture/CaptureRun.h"

namespace ringwave::capture {

// The trace as CSV: a header line, then one line per handler call.
class TraceWriter {
 public:
  static constexpr std::string_view Header =
      "beat,handler,PosX,PosY,OddCentreX,OddCentreY,EvenOffsetX,EvenOffsetY,OddOffsetX,OddOffsetY,"
      "EvenShade,OddShade,CellSize,EvenRing,OddRing,Phase,WalkX,WalkY,WalkLimit,Timer1,Timer3,"
      "Rectangles";

  // Writes the header.
  explicit TraceWriter(std::ostream& out);

  void Write(const HandlerRecord& record);

 private:
  std::ostream& out_;
  std::string line_;
};

}  // namespace ringwave::capture
