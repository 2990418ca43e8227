// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// How long a press may take to show: long enough for a busy machine, and a press that shows
// nothing still fails.
inline constexpr std::chrono::seconds PressLimit{5};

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
// catches the pressed board's own beat, or the limit has passed after at least one, and that first
// picture must be, pixel for pixel, the board that the main window paints on a press. A slow
// machine gets more tries in the time.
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
  FAIL() << "every first screenshot showed a later frame of the animation, beats" << beats;
}

// What a frame of the scaled paint box shows: the board, nearest neighbour in whole blocks from its
// top-left corner, the rest of the paint box in the window's background.
struct ScaledFrame {
  std::string Fault;
  std::optional<ReferenceAnimation::Place> Beat;
};

inline ScaledFrame ReadScaled(const Image& paintBox, int block, std::uint32_t background,
                              const ReferenceAnimation& reference, std::int64_t fromBeat) {
  const int board = PaintBox1Area.Width * block;
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < PaintBox1Area.Height; ++y) {
    for (int x = 0; x < PaintBox1Area.Width; ++x) {
      const PixelBox blockBox{.X = x * block, .Y = y * block, .Width = block, .Height = block};
      const std::uint32_t colour = paintBox.At(blockBox.X, blockBox.Y);
      if (!paintBox.IsUniform(blockBox, colour)) {
        std::ostringstream fault;
        fault << "board pixel (" << x << ", " << y << ") is not one uniform block";
        return {.Fault = fault.str(), .Beat = std::nullopt};
      }
      pixels.push_back(colour);
    }
  }
  for (int y = 0; y < paintBox.Height(); ++y) {
    for (int x = 0; x < paintBox.Width(); ++x) {
      if ((x >= board || y >= board) && paintBox.At(x, y) != background) {
        std::ostringstream fault;
        fault << "device pixel (" << x << ", " << y << ") beyond the board is "
              << Hex(paintBox.At(x, y));
        return {.Fault = fault.str(), .Beat = std::nullopt};
      }
    }
  }
  const Image boardPicture(PaintBox1Area.Width, PaintBox1Area.Height, std::move(pixels));
  ScaledFrame frame{.Fault = "", .Beat = reference.Find(boardPicture, fromBeat)};
  if (!frame.Beat) frame.Fault = "no frame of the animation: " + ReadPaintBox(boardPicture).Fault;
  return frame;
}

// Screenshots of the scaled paint box for a second and a half and at least a whole sweep: every
// ring drawn at many offsets. However slow each screenshot is, the watch goes on until the
// animation has got that far, and a board that stops moving fails at the deadline. Fault is the
// first frame's fault, or empty.
struct ScaledWatch {
  std::string Fault;
  int Frames = 0;
};

inline ScaledWatch WatchScaledSweep(const PictureSource& paintBox, int block,
                                    std::uint32_t background, const ReferenceAnimation& reference) {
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
    const auto frame = ReadScaled(paintBox(), block, background, reference, beat);
    if (!frame.Fault.empty()) {
      watch.Fault = "frame " + std::to_string(watch.Frames) + ": " + frame.Fault;
      return watch;
    }
    beat = frame.Beat->FirstBeat;
    ++watch.Frames;
  }
  return watch;
}

}  // namespace ringwave::e2e
