// SPDX-License-Identifier: MIT
#pragma once

namespace ringwave::qt {

// QtWayland 6.4 can hang for good in its display's destructor, joining its event thread while
// that thread waits in wl_display_read_events for an event that never comes. Once a program's
// event loop has ended and all of its own objects are gone, this ends the process with the exit
// code on Qt's Wayland platform, before that teardown, and returns elsewhere. Sound only at that
// point: nothing is left to write but the standard streams, which it flushes, and all the
// compositor needs to let go of a client is its connection closing, which the kernel does.
void LeaveBeforeWaylandTeardown(int exitCode);

}  // namespace ringwave::qt
