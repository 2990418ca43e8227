// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {

// One screenshot of the paint box during the animation, read two ways: by the independent board
// reader, and by finding the beat of the reference animation that it equals.
struct WatchedFrame {
  std::chrono::steady_clock::time_point Taken;
  testing::BoardReading Reading;
  std::optional<ReferenceAnimation::Place> Beat;
};

// Screenshots of the paint box, one every interval, until the duration is up. A screenshot that
// takes longer than the interval makes the watch skip the ones it is too late for, so a slow
// machine watches for the same time with fewer frames. Beats are looked for from fromBeat on, and
// from each frame's beat on for the next: the animation never goes back.
inline std::vector<WatchedFrame> WatchAnimation(
    const ProgramUnderTest& program, const ReferenceAnimation& reference,
    std::chrono::milliseconds duration, std::int64_t fromBeat = 0,
    std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  std::vector<WatchedFrame> frames;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + duration;
  for (auto next = start; next < deadline;) {
    std::this_thread::sleep_until(next);
    const Snapshot shot = TakeSnapshot(program, PaintBox1Area);
    WatchedFrame frame{.Taken = shot.Taken,
                       .Reading = ReadPaintBox(shot.Picture),
                       .Beat = reference.Find(shot.Picture, fromBeat)};
    if (frame.Beat) fromBeat = frame.Beat->FirstBeat;
    frames.push_back(std::move(frame));
    const auto now = std::chrono::steady_clock::now();
    do next += interval;
    while (next <= now);
  }
  return frames;
}

// Clicks Button1 and waits until the paint box shows the board; returns the beat it shows.
inline std::int64_t PressButton1(const ProgramUnderTest& program,
                                 const ReferenceAnimation& reference) {
  const auto first =
      WatchPress(program, reference, PaintBox1Area, [&] { program.Click(CentreOf(Button1Area)); });
  if (!first.Beat) throw std::runtime_error("the click showed no frame of the animation");
  return first.Beat->FirstBeat;
}

// A fresh program's animation from its first press on, watched for that long.
inline std::vector<WatchedFrame> WatchFreshProgramFromPress(const XvfbSession& server,
                                                            std::chrono::milliseconds watch) {
  const ReferenceAnimation reference;
  const ProgramUnderTest program(server);
  return WatchAnimation(program, reference, watch, PressButton1(program, reference));
}

// The first few faults among the frames, for a failure message; empty when there are none.
inline std::string FaultsIn(const std::vector<WatchedFrame>& frames) {
  std::string faults;
  int shown = 0;
  for (std::size_t i = 0; i < frames.size() && shown < 5; ++i) {
    std::string fault;
    if (!frames[i].Reading.Holds()) {
      fault = frames[i].Reading.Fault;
    } else if (!frames[i].Beat) {
      fault = "no frame of the reference animation";
    }
    if (fault.empty()) continue;
    faults += "\n  frame " + std::to_string(i) + ": " + fault;
    ++shown;
  }
  return faults;
}

}  // namespace ringwave::e2e
