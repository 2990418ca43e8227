// SPDX-License-Identifier: MIT
#include "platform/qt/DefaultClockSource.h"
#include "platform/qt/PreciseTimerClockSource.h"

namespace ringwave::qt {

// Gives the caller sole ownership of a source whose steady clock already runs.
std::unique_ptr<ClockSource> MakeDefaultClockSource() {
  return std::make_unique<PreciseTimerClockSource>();
}

}  // namespace ringwave::qt
