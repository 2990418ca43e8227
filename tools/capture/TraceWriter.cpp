// SPDX-License-Identifier: MIT
#include "tools/capture/TraceWriter.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "board/BoardState.h"

namespace ringwave::capture {

namespace {

// Formats handler records as comma-separated lines. The constructor sends the header before any
// record can be written, and Write then builds each line in a reused buffer. Header and rows walk
// the same variable table, which keeps their columns in step.
void Append(std::string& line, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits
  // and its error code needs no check.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  line.push_back(',');
  line.append(digits.data(), end);
}

}  // namespace

std::string TraceWriter::Header() {
  std::string header = "beat,handler";
  for (const auto& variable : BoardVariableTable) {
    header += ',';
    header += variable.Name;
  }
  return header + ",Timer1,Timer3,Rectangles";
}

TraceWriter::TraceWriter(OutputFile& out) : out_(out) {
  out_.Write(Header() + '\n');
}

void TraceWriter::Write(const HandlerRecord& record) {
  line_.clear();
  line_ += std::to_string(record.Beat);
  line_.push_back(',');
  line_ += record.Handler;
  for (const auto& variable : BoardVariableTable) Append(line_, record.Board.*variable.Value);
  Append(line_, record.Timer1 ? 1 : 0);
  Append(line_, record.Timer3 ? 1 : 0);
  Append(line_, static_cast<std::int64_t>(record.Rectangles));
  line_.push_back('\n');
  out_.Write(line_);
}

}  // namespace ringwave::capture
