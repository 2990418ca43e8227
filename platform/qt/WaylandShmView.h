// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/qt/CanvasView.h"

namespace ringwave::qt {

// On Wayland, the paint box is a subsurface of the window with buffers of its own in shared
// memory: a beat copies only its changed blocks from the canvas into a buffer the compositor has
// let go of, and commits them, with Qt's painter and backing store out of the way. nullptr on
// another platform or in a build without Wayland; until the subsurface is up, and for grabs, the
// backing store shows the canvas.
std::unique_ptr<CanvasView> WaylandShmViewFor(const TCanvas& canvas);

}  // namespace ringwave::qt
