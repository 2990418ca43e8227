// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tools/capture/CaptureRun.h"
#include "tools/capture/OutputFile.h"

namespace ringwave::capture {

// The trace as CSV: a header line (beat, handler, the seventeen board variables by name, Timer1,
// Timer3, Rectangles), then one line per handler call.
class TraceWriter {
 public:
  // The header line, without its line end.
  static std::string Header();

  // Writes the header.
  explicit TraceWriter(OutputFile& out);

  void Write(const HandlerRecord& record);

 private:
  OutputFile& out_;
  std::string line_;
};

}  // namespace ringwave::capture
