// SPDX-License-Identifier: MIT
#include "tests/e2e/support/Snapshot.h"

namespace ringwave::e2e {

Snapshot TakeSnapshot(const ProgramUnderTest& program, PixelBox withinClient) {
  const auto before = std::chrono::steady_clock::now();
  Image picture = program.Screenshot(withinClient);
  const auto after = std::chrono::steady_clock::now();
  return {.Picture = std::move(picture), .Taken = before + (after - before) / 2};
}

std::optional<Snapshot> WaitForSnapshot(const ProgramUnderTest& program, PixelBox withinClient,
                                        const std::function<bool(const Image&)>& condition,
                                        std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    Snapshot snapshot = TakeSnapshot(program, withinClient);
    if (condition(snapshot.Picture)) return snapshot;
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

}  // namespace ringwave::e2e
