// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/qt/CanvasView.h"

namespace ringwave::qt {

// On Wayland, the paint box is a subsurface of the window with buffers of its own in shared
// memory: a beat copies only its changed blocks from the canvas into a buffer the compositor has
// let go of, and commits them, with Qt's painter and backing store out of the way. On a scaled
// screen (QT_SCALE_FACTOR, an output scale) the buffers have the paint box's device size and the
// blocks are scaled into them by the scaling rule (ScaledPicture.h), their device pixels damaged.
// nullptr on another platform, in a build without Wayland, or where Qt has not loaded
// libwayland-client (WaylandClient.h); until the subsurface is up, and for grabs, the backing
// store shows the canvas.
std::unique_ptr<CanvasView> WaylandShmViewFor(const TCanvas& canvas, const QWidget& widget);

}  // namespace ringwave::qt
