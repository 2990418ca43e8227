// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Application.h"

namespace ringwave::windows_testing {

// Runs the loop until the application ends, or ends it after the limit so that a fault fails the
// test instead of hanging it.
inline void RunWithin(TApplication& application, HWND form, std::chrono::milliseconds limit) {
  std::atomic<bool> returned = false;
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!returned && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!returned) PostMessageW(form, WM_CLOSE, 0, 0);
  });
  application.Platform().RunLoop();
  returned = true;
  watchdog.join();
}

}  // namespace ringwave::windows_testing
