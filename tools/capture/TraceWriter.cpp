// SPDX-License-Identifier: MIT
#include "tools/capture/TraceWriter.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace ringwave::capture {

namespace {

void Append(std::string& line, std::int64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  line.push_back(',');
  line.append(digits.data(), end);
}

}  // namespace

TraceWriter::TraceWriter(std::ostream& out) : out_(out) {
  out_ << Header << '\n';
}

void TraceWriter::Write(const HandlerRecord& record) {
  const auto& b = record.Board;
  line_.clear();
  line_ += std::to_string(record.Beat);
  line_.push_back(',');
  line_ += record.Handler;
  for (const std::int32_t value :
       {b.PosX, b.PosY, b.OddCentreX, b.OddCentreY, b.EvenOffsetX, b.EvenOffsetY, b.OddOffsetX,
        b.OddOffsetY, b.EvenShade, b.OddShade, b.CellSize, b.EvenRing, b.OddRing, b.Phase, b.WalkX,
        b.WalkY, b.WalkLimit}) {
    Append(line_, value);
  }
  Append(line_, record.Timer1 ? 1 : 0);
  Append(line_, record.Timer3 ? 1 : 0);
  Append(line_, static_cast<std::int64_t>(record.Rectangles));
  line_.push_back('\n');
  out_ << line_;
}

}  // namespace ringwave::capture
