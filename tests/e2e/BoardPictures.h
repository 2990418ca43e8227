// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PictureScale.h"
#include "tests/e2e/support/Form1Layout.h"
#include "tests/e2e/support/Image.h"
#include "tests/e2e/support/ProgramUnderTest.h"
#include "tests/e2e/support/ReferenceAnimation.h"
#include "tests/e2e/support/Snapshot.h"
#include "tests/support/BoardReading.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/Schedules.h"

namespace ringwave::e2e {

inline testing::BoardReading ReadPaintBox(const Image& picture) {
  return testing::ReadBoard([&](int x, int y) { return picture.At(x, y); });
}

// The window's background, as the client area shows it in its top-right corner, where nothing
// is ever drawn.
inline std::uint32_t BackgroundOf(const Image& clientArea) {
  return clientArea.At(clientArea.Width() - 1, 0);
}

inline std::string Hex(std::uint32_t colour) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << colour;
  return text.str();
}

// Where a picture departs from the expected one, for failure messages.
inline std::string DifferenceFrom(const Image& shown, const Image& expected) {
  if (shown.Width() != expected.Width() || shown.Height() != expected.Height()) {
    return "sizes differ";
  }
  return testing::PictureDifference(shown.Pixels(), expected.Pixels(), shown.Width());
}

inline int PixelsOutsideBlackAndWhite(const Image& picture) {
  return static_cast<int>(std::ranges::count_if(picture.Pixels(), [](std::uint32_t pixel) {
    return pixel != 0xFF000000 && pixel != 0xFFFFFFFF;
  }));
}

// How many of the paint box's device pixels show the board, black or white, for the test's record:
// a strip of background or a smoothed edge shows there as a share below the whole.
inline void RecordBoardShare(const Image& paintBox) {
  const int all = paintBox.Width() * paintBox.Height();
  ::testing::Test::RecordProperty("paint_box_pixels", all);
  ::testing::Test::RecordProperty("board_pixels", all - PixelsOutsideBlackAndWhite(paintBox));
}

// How long a press may take to show: long enough for a busy machine, and a press that shows
// nothing still fails.
inline constexpr std::chrono::seconds PressLimit{5};

// The beats after a press in which only the centre cell's square moves.
inline constexpr std::int64_t FirstRingBeats = 12;

// The first picture of the paint box that differs from before, after a press, and the beat of the
// animation that it is a frame of (nullopt: none).
struct FirstPictureAfterPress {
  std::optional<Snapshot> Shot;
  std::optional<ReferenceAnimation::Place> Beat;
};

inline FirstPictureAfterPress WatchPress(const ProgramUnderTest& program,
                                         const ReferenceAnimation& reference, PixelBox paintBox,
                                         const std::function<void()>& press) {
  const Image before = program.Screenshot(paintBox);
  press();
  FirstPictureAfterPress first;
  first.Shot = WaitForSnapshot(
      program, paintBox, [&](const Image& picture) { return picture != before; }, PressLimit);
  if (first.Shot) first.Beat = reference.Find(first.Shot->Picture);
  return first;
}

// The pressed board stands for one beat (15.6 ms) before the centre square moves on, and a
// screenshot taken later than that shows a later frame. Each try is a fresh program and press that
// fills in the first picture after the press (and may assert on its own); tries go on until one
// catches the pressed board's own beat, and that first picture must be, pixel for pixel, the board
// that the main window paints on a press. A slow machine gets more tries in the time. Where the
// screenshots or the program are so slow (a sanitizer build, a scaled screen) that no try within
// the limit catches it, every try's first picture has still been found, pixel for pixel, as a frame
// of the animation a few beats on, which holds the pressed board everywhere but the centre cell:
// that passes if one came within FirstRingBeats, and the test records that the press was not seen.
inline void ExpectATryCatchesThePressedBoard(
    const ReferenceAnimation& reference, std::chrono::seconds limit,
    const std::function<void(FirstPictureAfterPress& first)>& pressFreshProgram) {
  std::vector<std::int64_t> lateBeats;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (lateBeats.empty() || std::chrono::steady_clock::now() < deadline) {
    FirstPictureAfterPress first;
    pressFreshProgram(first);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(first.Shot) << "the paint box did not change within " << PressLimit.count()
                            << " s of the press";
    ASSERT_TRUE(first.Beat) << "the paint box shows no frame of the animation: "
                            << ReadPaintBox(first.Shot->Picture).Fault;
    if (first.Beat->FirstBeat == 0) {
      ::testing::Test::RecordProperty("late_tries", static_cast<int>(lateBeats.size()));
      EXPECT_EQ(first.Shot->Picture, reference.PressedBoard())
          << DifferenceFrom(first.Shot->Picture, reference.PressedBoard());
      return;
    }
    lateBeats.push_back(first.Beat->FirstBeat);
  }
  std::string beats;
  for (const auto beat : lateBeats) beats += " " + std::to_string(beat);
  ::testing::Test::RecordProperty("late_tries", static_cast<int>(lateBeats.size()));
  ::testing::Test::RecordProperty("late_beats", beats);
  const auto earliest = *std::min_element(lateBeats.begin(), lateBeats.end());
  EXPECT_LE(earliest, FirstRingBeats)
      << "no first screenshot came before the first ring had moved on, beats" << beats;
}

// What a frame of the scaled paint box shows: the frame of the animation it is, or the fault that
// keeps it from being one.
struct ScaledFrame {
  std::string Fault;
  std::optional<ReferenceAnimation::Place> Beat;
};

// The board on a paint box of any number of device pixels, as the scaling rule lays it out
// (PictureScale): each board pixel read at the centre of its block, and the first device pixel that
// departs from the rule, such as a strip of background, a smoothed grey or a block edge off its
// place (empty when none does).
struct RuleReading {
  Image Board;
  std::string Fault;
};

inline RuleReading ReadByTheRule(const Image& paintBox) {
  const PictureScale across{PaintBox1Area.Width, paintBox.Width()};
  const PictureScale down{PaintBox1Area.Height, paintBox.Height()};
  const auto centre = [](const PictureScale& scale, int pixel) {
    return (scale.DeviceEdge(pixel) + scale.DeviceEdge(pixel + 1) - 1) / 2;
  };
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < PaintBox1Area.Height; ++y) {
    for (int x = 0; x < PaintBox1Area.Width; ++x) {
      pixels.push_back(paintBox.At(centre(across, x), centre(down, y)));
    }
  }
  RuleReading reading{.Board = Image(PaintBox1Area.Width, PaintBox1Area.Height, std::move(pixels)),
                      .Fault = ""};
  for (int y = 0; y < paintBox.Height() && reading.Fault.empty(); ++y) {
    for (int x = 0; x < paintBox.Width(); ++x) {
      const int boardX = across.CanvasPixelAt(x);
      const int boardY = down.CanvasPixelAt(y);
      const std::uint32_t shown = paintBox.At(x, y);
      if (shown == reading.Board.At(boardX, boardY)) continue;
      std::ostringstream fault;
      fault << "device pixel (" << x << ", " << y << ") is " << Hex(shown) << ", board pixel ("
            << boardX << ", " << boardY << ") " << Hex(reading.Board.At(boardX, boardY));
      reading.Fault = fault.str();
      break;
    }
  }
  return reading;
}

// A frame of a paint box scaled by the rule.
inline ScaledFrame ReadScaledByTheRule(const Image& paintBox, const ReferenceAnimation& reference,
                                       std::int64_t fromBeat) {
  const RuleReading reading = ReadByTheRule(paintBox);
  if (!reading.Fault.empty()) return {.Fault = reading.Fault, .Beat = std::nullopt};
  ScaledFrame frame{.Fault = "", .Beat = reference.Find(reading.Board, fromBeat)};
  if (!frame.Beat) frame.Fault = "no frame of the animation: " + ReadPaintBox(reading.Board).Fault;
  return frame;
}

// Screenshots of the scaled paint box for a second and a half and at least a whole sweep: every
// ring drawn at many offsets. However slow each screenshot is, the watch goes on until the
// animation has got that far, and a board that stops moving fails at the deadline. Each frame is
// read from the beat of the one before on, as the animation never goes back. Fault is the first
// frame's fault, or empty.
struct ScaledWatch {
  std::string Fault;
  int Frames = 0;
};

using ScaledReader = std::function<ScaledFrame(const Image& paintBox, std::int64_t fromBeat)>;

inline ScaledWatch WatchScaledSweep(const PictureSource& paintBox, const ScaledReader& read) {
  std::int64_t beat = 0;
  ScaledWatch watch;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < start + std::chrono::milliseconds(1500) ||
         beat < testing::LongestSweepBeats) {
    if (std::chrono::steady_clock::now() >= deadline) {
      watch.Fault = "the animation did not get through a sweep, beat " + std::to_string(beat);
      return watch;
    }
    const auto frame = read(paintBox(), beat);
    if (!frame.Fault.empty()) {
      watch.Fault = "frame " + std::to_string(watch.Frames) + ": " + frame.Fault;
      return watch;
    }
    beat = frame.Beat->FirstBeat;
    ++watch.Frames;
  }
  return watch;
}

inline ScaledWatch WatchScaledSweep(const PictureSource& paintBox,
                                    const ReferenceAnimation& reference) {
  return WatchScaledSweep(paintBox, [&](const Image& picture, std::int64_t fromBeat) {
    return ReadScaledByTheRule(picture, reference, fromBeat);
  });
}

// One try of a scaled paint box's press, for ExpectATryCatchesThePressedBoard: the first picture
// after the press, shot, read by the rule into first; the first try's program goes on to a sweep.
inline void TakeScaledPress(const Snapshot& shot, const PictureSource& paintBox,
                            const ReferenceAnimation& reference, FirstPictureAfterPress& first,
                            std::optional<ScaledWatch>& sweep) {
  RecordBoardShare(shot.Picture);
  const RuleReading reading = ReadByTheRule(shot.Picture);
  ASSERT_EQ(reading.Fault, "") << "the first picture after the press";
  first.Shot = Snapshot{.Picture = reading.Board, .Taken = shot.Taken};
  first.Beat = reference.Find(reading.Board);
  if (!sweep) sweep = WatchScaledSweep(paintBox, reference);
}

inline void ExpectTheSweepKeptTheRule(const std::optional<ScaledWatch>& sweep) {
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(sweep) << "no try watched a sweep";
  EXPECT_EQ(sweep->Fault, "");
  ::testing::Test::RecordProperty("frames", sweep->Frames);
}

}  // namespace ringwave::e2e
