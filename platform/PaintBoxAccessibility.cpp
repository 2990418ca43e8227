// SPDX-License-Identifier: MIT
#include "platform/PaintBoxAccessibility.h"

#include "platform/BeatClock.h"
#include "platform/Canvas.h"

namespace ringwave {

PictureState PictureStateOf(const TCanvas& canvas, const BeatClock& clock) {
  if (!canvas.IsDrawnOn()) return PictureState::Empty;
  return clock.HasRunningTimer() ? PictureState::Moving : PictureState::Still;
}

// The platform serves this one program, whose only picture is the board: the words say what a
// sighted user sees there.
std::string_view AccessibleDescriptionOf(PictureState state) {
  switch (state) {
    case PictureState::Empty:
      return "empty";
    case PictureState::Moving:
      return "a 9 by 9 board whose squares slide ring by ring";
    case PictureState::Still:
      return "a 9 by 9 board, standing still";
  }
  return {};
}

}  // namespace ringwave
