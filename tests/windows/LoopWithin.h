// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <chrono>

#include "platform/Application.h"
#include "tests/support/Watchdog.h"

namespace ringwave::windows_testing {

// Runs the loop until the application ends, or ends it after the limit so that a fault fails the
// test instead of hanging it.
inline void RunWithin(TApplication& application, HWND form, std::chrono::milliseconds limit) {
  const testing::Watchdog watchdog(limit, [form] { PostMessageW(form, WM_CLOSE, 0, 0); });
  application.Platform().RunLoop();
}

}  // namespace ringwave::windows_testing
