#include "tests/e2e/support/ReferenceAnimation.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "app/HeadlessForm1.h"

namespace ringwave::e2e {

namespace {

// Frames are told apart by a 64-bit FNV-1a hash of their pixels: a thousand frames of the same
// board pattern never collide in practice, and keeping every frame itself would take a gigabyte.
std::uint64_t HashOf(std::span<const std::uint32_t> pixels) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const std::uint32_t pixel : pixels) hash = (hash ^ pixel) * 0x100000001b3u;
  return hash;
}

Image PictureOf(const TCanvas& canvas) {
  const auto pixels = canvas.Pixels();
  return Image(canvas.Width(), canvas.Height(), {pixels.begin(), pixels.end()});
}

}  // namespace

ReferenceAnimation::ReferenceAnimation() {
  HeadlessForm1 run;
  run.Press();
  const TCanvas& canvas = run.Canvas();
  pressedBoard_ = PictureOf(canvas);
  frameHashes_.push_back(HashOf(canvas.Pixels()));
  for (std::int64_t beat = 1; beat < 2 * BeatsInATurn; ++beat) {
    run.ServeBeat();
    frameHashes_.push_back(HashOf(canvas.Pixels()));
  }
  // The second turn stands for every later one: it must be where the animation already repeats.
  run.ServeBeat();
  if (HashOf(canvas.Pixels()) != frameHashes_[static_cast<std::size_t>(BeatsInATurn)]) {
    throw std::logic_error("the headless animation does not repeat after its first turn");
  }
}

std::uint64_t ReferenceAnimation::HashAt(std::int64_t beat) const {
  const auto recorded = static_cast<std::int64_t>(frameHashes_.size());
  if (beat >= recorded) beat = recorded - BeatsInATurn + (beat - recorded) % BeatsInATurn;
  return frameHashes_[static_cast<std::size_t>(beat)];
}

std::optional<ReferenceAnimation::Place> ReferenceAnimation::Find(const Image& paintBox,
                                                                  std::int64_t from) const {
  if (paintBox.Width() != pressedBoard_.Width() || paintBox.Height() != pressedBoard_.Height()) {
    return std::nullopt;
  }
  const std::uint64_t hash = HashOf(paintBox.Pixels());
  from = std::max<std::int64_t>(from, 0);
  // Past the recorded beats, one turn from any beat holds every picture of the animation.
  const auto end = std::max(static_cast<std::int64_t>(frameHashes_.size()), from + BeatsInATurn);
  for (std::int64_t beat = from; beat < end; ++beat) {
    if (HashAt(beat) != hash) continue;
    Place place{.FirstBeat = beat, .LastBeat = beat};
    while (place.FirstBeat > 0 && HashAt(place.FirstBeat - 1) == hash) --place.FirstBeat;
    while (place.LastBeat - place.FirstBeat < BeatsInATurn && HashAt(place.LastBeat + 1) == hash) {
      ++place.LastBeat;
    }
    return place;
  }
  return std::nullopt;
}

}  // namespace ringwave::e2e
