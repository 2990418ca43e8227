// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/qt/CanvasView.h"

namespace ringwave::qt {

// On X11, the canvas's pixels move into memory that the X server reads itself, and the paint box
// puts what changed straight into a window of its own: this process copies no pixel. nullptr
// where that cannot be: another window system, a server that cannot share memory with this
// process, a scaled screen (the backing store scales), QT_XCB_NO_MITSHM set by a user who turned
// shared memory off for Qt, or a build without X11. Makes the widget a native window and tells it
// to paint on screen.
std::unique_ptr<CanvasView> X11SharedMemoryViewFor(QWidget& widget, TCanvas& canvas);

}  // namespace ringwave::qt
