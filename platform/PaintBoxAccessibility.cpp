// SPDX-License-Identifier: MIT
#include "platform/PaintBoxAccessibility.h"

#include "platform/BeatClock.h"
#include "platform/Canvas.h"

namespace ringwave {

// The canvas is tested first, so an undrawn one is Empty even while a timer runs.
PictureState PictureStateOf(const TCanvas& canvas, const BeatClock& clock) {
  if (!canvas.IsDrawnOn()) return PictureState::Empty;
  return clock.HasRunningTimer() ? PictureState::Moving : PictureState::Still;
}

}  // namespace ringwave
