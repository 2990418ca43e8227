// SPDX-License-Identifier: MIT
#include "tests/e2e/support/ReferenceAnimation.h"

#include <algorithm>
#include <stdexcept>

#include "app/HeadlessForm1.h"
#include "tests/support/PictureHash.h"

namespace ringwave::e2e {

Image PictureOf(const TCanvas& canvas) {
  const auto pixels = canvas.Pixels();
  return Image(canvas.Width(), canvas.Height(), {pixels.begin(), pixels.end()});
}

ReferenceAnimation::ReferenceAnimation() {
  HeadlessForm1 run;
  run.Press();
  const TCanvas& canvas = run.Canvas();
  pressedBoard_ = PictureOf(canvas);
  frameHashes_.push_back(testing::PictureHash(canvas.Pixels()));
  // Beat 0 is already stored above, so this fills indices 1 to 2 * BeatsInATurn - 1 and an index
  // into frameHashes_ is the beat itself.
  for (std::int64_t beat = 1; beat < 2 * BeatsInATurn; ++beat) {
    run.ServeBeat();
    frameHashes_.push_back(testing::PictureHash(canvas.Pixels()));
  }
  // The second turn stands for every later one: it must be where the animation already repeats.
  run.ServeBeat();
  // The beat just served is 2 * BeatsInATurn; it is compared with the frame one turn earlier and
  // not stored.
  if (testing::PictureHash(canvas.Pixels()) !=
      frameHashes_[static_cast<std::size_t>(BeatsInATurn)]) {
    throw std::logic_error("the headless animation does not repeat after its first turn");
  }
}

std::uint64_t ReferenceAnimation::HashAt(std::int64_t beat) const {
  const auto recorded = static_cast<std::int64_t>(frameHashes_.size());
  // Folds a later beat into the second recorded turn, since the first may differ. Were a turn 100
  // beats, 200 would be recorded: beat 200 maps to 100, 299 to 199 and 300 to 100 again. The beat
  // must not be negative.
  if (beat >= recorded) beat = recorded - BeatsInATurn + (beat - recorded) % BeatsInATurn;
  return frameHashes_[static_cast<std::size_t>(beat)];
}

std::optional<ReferenceAnimation::Place> ReferenceAnimation::Find(const Image& paintBox,
                                                                  std::int64_t from) const {
  if (paintBox.Width() != pressedBoard_.Width() || paintBox.Height() != pressedBoard_.Height()) {
    return std::nullopt;
  }
  const std::uint64_t hash = testing::PictureHash(paintBox.Pixels());
  from = std::max<std::int64_t>(from, 0);
  // Past the recorded beats, one turn from any beat holds every picture of the animation.
  const auto end = std::max(static_cast<std::int64_t>(frameHashes_.size()), from + BeatsInATurn);
  for (std::int64_t beat = from; beat < end; ++beat) {
    if (HashAt(beat) != hash) continue;
    // The match is widened both ways over equal neighbours, so FirstBeat may lie before from.
    Place place{.FirstBeat = beat, .LastBeat = beat};
    while (place.FirstBeat > 0 && HashAt(place.FirstBeat - 1) == hash) --place.FirstBeat;
    // Without the one-turn bound, a picture that never changed would keep this loop running
    // forever.
    while (place.LastBeat - place.FirstBeat < BeatsInATurn && HashAt(place.LastBeat + 1) == hash) {
      ++place.LastBeat;
    }
    return place;
  }
  return std::nullopt;
}

}  // namespace ringwave::e2e
