// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/BeatClock.h"

namespace ringwave::qt {

// The beat clock's source for the Qt backend, chosen by the build: a timerfd where the system has
// one (Linux), a precise Qt timer elsewhere (macOS, the BSDs). Needs a Qt application.
std::unique_ptr<ClockSource> MakeDefaultClockSource();

}  // namespace ringwave::qt
