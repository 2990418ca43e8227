// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/Turn.h"
#include "tests/e2e/support/Image.h"
#include "tests/support/Schedules.h"

namespace ringwave {
class TCanvas;
}

namespace ringwave::e2e {

// What a canvas holds now, as a picture of the screen's layout.
Image PictureOf(const TCanvas& canvas);

// What the paint box must show after a first press, as the program's own main window draws it on
// the headless backend: the board right after the press (beat 0) and after each beat since. From
// the second sweep on the animation repeats every turn, so two turns of recorded beats stand for
// every beat after the press, however long a test watches.
class ReferenceAnimation {
 public:
  static constexpr std::int64_t BeatsInATurn = ringwave::BeatsInATurn;

  // Presses Button1 of a fresh TForm1 and records two turns of beats after the press.
  ReferenceAnimation();

  const Image& PressedBoard() const { return pressedBoard_; }

  // The beats during which the paint box showed one picture: the pattern can stand still for a few
  // beats (while only rings outside the board move), so a picture may stand for a run of them.
  struct Place {
    std::int64_t FirstBeat = 0;
    std::int64_t LastBeat = 0;
  };
  // The run of beats, holding the first beat at or after from, whose picture equals this 450 x 450
  // one; nullopt when no beat from then on shows it. Beats count on from the press without
  // wrapping: a frame one turn later is found one turn later.
  std::optional<Place> Find(const Image& paintBox, std::int64_t from = 0) const;

 private:
  std::uint64_t HashAt(std::int64_t beat) const;

  // One a beat, from beat 0: hashes, since a thousand frames themselves would take a gigabyte.
  std::vector<std::uint64_t> frameHashes_;
  Image pressedBoard_;
};

}  // namespace ringwave::e2e
