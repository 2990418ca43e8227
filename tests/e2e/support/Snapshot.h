// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "tests/e2e/support/Image.h"
#include "tests/e2e/support/ProgramUnderTest.h"

namespace ringwave::e2e {

// One screenshot of a part of the client area and when it was taken: halfway through the
// request, as the server took it somewhere in between.
struct Snapshot {
  Image Picture;
  std::chrono::steady_clock::time_point Taken;
};

// Takes one screenshot of a fixed part of what a display shows: an X server's window, a browser's
// page.
using PictureSource = std::function<Image()>;

Snapshot TakeSnapshot(const PictureSource& source);
Snapshot TakeSnapshot(const ProgramUnderTest& program, PixelBox withinClient);

// Takes screenshots as fast as the display answers until one satisfies the condition; nullopt when
// none has within the limit.
std::optional<Snapshot> WaitForSnapshot(const PictureSource& source,
                                        const std::function<bool(const Image&)>& condition,
                                        std::chrono::milliseconds limit);
std::optional<Snapshot> WaitForSnapshot(const ProgramUnderTest& program, PixelBox withinClient,
                                        const std::function<bool(const Image&)>& condition,
                                        std::chrono::milliseconds limit);

}  // namespace ringwave::e2e
