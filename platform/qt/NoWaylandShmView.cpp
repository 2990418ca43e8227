// SPDX-License-Identifier: MIT
#include "platform/qt/WaylandShmView.h"

namespace ringwave::qt {

// Built without Wayland: the backing store shows the canvas there.
std::unique_ptr<CanvasView> WaylandShmViewFor(const TCanvas&, const QWidget&) {
  return nullptr;
}

}  // namespace ringwave::qt
