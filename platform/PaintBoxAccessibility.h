// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace ringwave {

class BeatClock;
class TCanvas;

// What a paint box shows, as assistive technology is told it. A screen reader cannot read pixels,
// so the paint box says in words what the picture is and whether it moves; every backend gives the
// same words through its own accessibility API (AT-SPI through Qt, Microsoft Active Accessibility
// on Windows, ARIA on the web), with the paint box's name as its accessible name and a role for a
// moving picture (an animation where the API has one, else an image).
//
// The state follows from what the platform knows by itself: whether the canvas has been drawn on,
// and whether a timer of the beat clock runs. It changes on a press and when the last timer stops,
// never from one beat to the next, so a backend tells assistive technology only of those changes.
// The words are the program's, given with the paint box in its form's description.
enum class PictureState {
  Empty,   // nothing drawn yet: the window's background
  Moving,  // drawn on, and timers run that go on drawing
  Still,   // drawn on, and no timer runs
};

PictureState PictureStateOf(const TCanvas& canvas, const BeatClock& clock);

// A paint box's accessible description in each state, in plain words.
struct PictureDescriptions {
  std::string_view Empty = {};
  std::string_view Moving = {};
  std::string_view Still = {};

  std::string_view Of(PictureState state) const {
    switch (state) {
      case PictureState::Empty:
        return Empty;
      case PictureState::Moving:
        return Moving;
      case PictureState::Still:
        return Still;
    }
    return {};
  }
};

}  // namespace ringwave
