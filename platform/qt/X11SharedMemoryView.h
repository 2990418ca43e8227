// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/qt/CanvasView.h"

namespace ringwave::qt {

// On X11 the paint box puts what changed straight into a window of its own from memory that the X
// server reads itself. At a device pixel ratio of one the canvas's pixels move into that memory,
// and this process copies no pixel; at any other ratio the memory holds the picture at the
// window's device size, and each beat only the device pixels of the changed blocks are scaled
// into it. nullptr where that cannot be: another window system, a server that cannot share memory
// with this process, QT_XCB_NO_MITSHM set by a user who turned shared memory off for Qt, or a
// build without X11. Makes the widget a native window and tells it to paint on screen.
std::unique_ptr<CanvasView> X11SharedMemoryViewFor(QWidget& widget, TCanvas& canvas);

}  // namespace ringwave::qt
