// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

#include "tools/capture/CaptureRun.h"

namespace ringwave::capture {

// The trace as CSV: a header line (beat, handler, the seventeen board variables by name, Timer1,
// Timer3, Rectangles), then one line per handler call.
class TraceWriter {
 public:
  // The header line, without its line end.
  static std::string Header();

  // Writes the header.
  explicit TraceWriter(std::ostream& out);

  void Write(const HandlerRecord& record);

 private:
  std::ostream& out_;
  std::string line_;
};

}  // namespace ringwave::capture
