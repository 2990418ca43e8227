// SPDX-License-Identifier: MIT
#include "platform/qt/SharedMemoryView.h"

namespace ringwave {

// Built where there is no X11: the backing store shows the canvas everywhere.
std::unique_ptr<CanvasView> SharedMemoryViewFor(QWidget&, TCanvas&) {
  return nullptr;
}

}  // namespace ringwave
