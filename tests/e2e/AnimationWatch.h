// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/BeatClock.h"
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
    const PictureSource& paintBox, const ReferenceAnimation& reference,
    std::chrono::milliseconds duration, std::int64_t fromBeat = 0,
    std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  std::vector<WatchedFrame> frames;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + duration;
  for (auto next = start; next < deadline;) {
    std::this_thread::sleep_until(next);
    const Snapshot shot = TakeSnapshot(paintBox);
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

inline std::vector<WatchedFrame> WatchAnimation(
    const ProgramUnderTest& program, const ReferenceAnimation& reference,
    std::chrono::milliseconds duration, std::int64_t fromBeat = 0,
    std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  return WatchAnimation([&] { return program.Screenshot(PaintBox1Area); }, reference, duration,
                        fromBeat, interval);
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

inline constexpr auto BeatsPerSecond = static_cast<double>(BeatClock::BeatsPerSecond);

enum class Direction { Right, Down, Left, Up };

inline const char* NameOf(Direction direction) {
  switch (direction) {
    case Direction::Right:
      return "right";
    case Direction::Down:
      return "down";
    case Direction::Left:
      return "left";
    case Direction::Up:
      return "up";
  }
  return "?";
}

// Which way the centre cell's square moved between two readings. The centre is an even ring, so
// it never overhangs its cell and never steps back at a sweep change.
inline std::optional<Direction> MoveBetween(testing::SquareOffset from, testing::SquareOffset to) {
  if (to.Y == from.Y && to.X > from.X) return Direction::Right;
  if (to.X == from.X && to.Y > from.Y) return Direction::Down;
  if (to.Y == from.Y && to.X < from.X) return Direction::Left;
  if (to.X == from.X && to.Y < from.Y) return Direction::Up;
  return std::nullopt;
}

// The directions the centre square took, in order, each run of one direction counted once; a move
// that is none of the four is recorded as nullopt. Two frames more than a second of beats apart
// (a sweep is longer) tell nothing: a screenshot that slow could have missed a whole sweep.
inline std::vector<std::optional<Direction>> CentreMoves(const std::vector<WatchedFrame>& frames) {
  constexpr std::int64_t FarApart = 64;
  std::vector<std::optional<Direction>> moves;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    if (!frames[i - 1].Reading.Holds() || !frames[i].Reading.Holds()) continue;
    if (frames[i - 1].Beat && frames[i].Beat &&
        frames[i].Beat->FirstBeat - frames[i - 1].Beat->LastBeat > FarApart) {
      continue;
    }
    const auto from = frames[i - 1].Reading.RingOffsets[0];
    const auto to = frames[i].Reading.RingOffsets[0];
    if (from == to) continue;
    const auto move = MoveBetween(from, to);
    if (moves.empty() || moves.back() != move) moves.push_back(move);
  }
  return moves;
}

// Empty when the centre square went right, down, left, up and round again, every quarter turn in
// its order and none skipped, with at least that many moves; otherwise what went wrong.
inline std::string TurnFault(const std::vector<std::optional<Direction>>& moves,
                             std::size_t least) {
  if (moves.size() < least) {
    return std::to_string(moves.size()) + " moves of the centre square, fewer than " +
           std::to_string(least);
  }
  if (moves.front() != Direction::Right) return "the first move is not to the right";
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (!moves[i])
      return "move " + std::to_string(i) + " of the centre square is not along an axis";
    if (i == 0) continue;
    const auto expected = static_cast<Direction>((static_cast<int>(*moves[i - 1]) + 1) % 4);
    if (*moves[i] != expected) {
      return std::string("after ") + NameOf(*moves[i - 1]) + " came " + NameOf(*moves[i]);
    }
  }
  return "";
}

// Beats per second: the least-squares slope of beat against time, over the frames that show a
// picture standing for a single beat (where the pattern stands still for a few beats, the time
// of a frame says little about its beat).
inline std::optional<double> MeasuredBeatRate(const std::vector<WatchedFrame>& frames) {
  std::vector<std::pair<double, double>> points;
  for (const auto& frame : frames) {
    if (!frame.Beat || frame.Beat->FirstBeat != frame.Beat->LastBeat) continue;
    const std::chrono::duration<double> since = frame.Taken - frames.front().Taken;
    points.emplace_back(since.count(), static_cast<double>(frame.Beat->FirstBeat));
  }
  if (points.size() < 2) return std::nullopt;
  double meanTime = 0, meanBeat = 0;
  for (const auto& [time, beat] : points) {
    meanTime += time;
    meanBeat += beat;
  }
  meanTime /= static_cast<double>(points.size());
  meanBeat /= static_cast<double>(points.size());
  double covariance = 0, variance = 0;
  for (const auto& [time, beat] : points) {
    covariance += (time - meanTime) * (beat - meanBeat);
    variance += (time - meanTime) * (time - meanTime);
  }
  if (variance == 0) return std::nullopt;
  return covariance / variance;
}

}  // namespace ringwave::e2e
