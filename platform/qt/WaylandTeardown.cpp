// SPDX-License-Identifier: MIT
#include "platform/qt/WaylandTeardown.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace ringwave::qt {

void LeaveBeforeWaylandTeardown(int exitCode) {
  if (!QGuiApplication::platformName().startsWith("wayland")) return;
  // std::_Exit runs no static destructors or atexit handlers and may drop buffered output, so the
  // flushes must come before it.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace ringwave::qt
