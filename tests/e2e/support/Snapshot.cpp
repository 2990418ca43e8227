// SPDX-License-Identifier: MIT
#include "tests/e2e/support/Snapshot.h"

namespace ringwave::e2e {

namespace {

// The returned source keeps a reference to the program but a copy of the box, so it must not
// outlive the program.
PictureSource ClientPart(const ProgramUnderTest& program, PixelBox withinClient) {
  return [&program, withinClient] { return program.Screenshot(withinClient); };
}

}  // namespace

Snapshot TakeSnapshot(const PictureSource& source) {
  const auto before = std::chrono::steady_clock::now();
  Image picture = source();
  const auto after = std::chrono::steady_clock::now();
  // A request that ran from 100 ms to 108 ms is dated 104 ms, at most half its duration from the
  // real moment.
  return {.Picture = std::move(picture), .Taken = before + (after - before) / 2};
}

Snapshot TakeSnapshot(const ProgramUnderTest& program, PixelBox withinClient) {
  return TakeSnapshot(ClientPart(program, withinClient));
}

std::optional<Snapshot> WaitForSnapshot(const PictureSource& source,
                                        const std::function<bool(const Image&)>& condition,
                                        std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The deadline is checked only after a picture has failed, so even a zero limit takes one
  // screenshot, and a matching picture that arrives after the deadline still counts.
  do {
    Snapshot snapshot = TakeSnapshot(source);
    if (condition(snapshot.Picture)) return snapshot;
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<Snapshot> WaitForSnapshot(const ProgramUnderTest& program, PixelBox withinClient,
                                        const std::function<bool(const Image&)>& condition,
                                        std::chrono::milliseconds limit) {
  return WaitForSnapshot(ClientPart(program, withinClient), condition, limit);
}

}  // namespace ringwave::e2e
