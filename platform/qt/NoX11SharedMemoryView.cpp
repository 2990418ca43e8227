// SPDX-License-Identifier: MIT
#include "platform/qt/X11SharedMemoryView.h"

namespace ringwave::qt {

// Built where there is no X11: the backing store shows the canvas everywhere.
std::unique_ptr<CanvasView> X11SharedMemoryViewFor(QWidget&, TCanvas&) {
  return nullptr;
}

}  // namespace ringwave::qt
