// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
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
#include "tests/support/ScalingRule.h"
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

using testing::Hex;

inline testing::PictureReader ReaderOf(const Image& picture) {
  return {.Width = picture.Width(), .Height = picture.Height(), .Pixel = [&picture](int x, int y) {
            return picture.At(x, y);
          }};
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

// The pressed board stands for one beat (15.6 ms), less than a screenshot takes on a busy machine,
// a scaled screen or a sanitizer build. A program started with HeldFirstBeat holds its beat clock
// when the press wakes it, twice as long as a press may take to show: every picture that a watch of
// PressLimit after the press sees is then of the pressed board's own beat.
inline constexpr std::chrono::milliseconds PressHold = 2 * PressLimit;

inline EnvironmentChanges HeldFirstBeat() {
  return {{"RINGWAVE_HOLD_FIRST_BEAT_MS", std::to_string(PressHold.count())}};
}

// The board on a paint box of at least the board's own number of device pixels: each board pixel
// read at the centre of its block of the scaling rule (PictureScale), and where the paint box
// departs from that board by the rule (ScalingRuleFault; empty when it does not). On a paint box of
// the board's own size the board is the picture itself.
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
  reading.Fault = testing::ScalingRuleFault(ReaderOf(paintBox), ReaderOf(reading.Board));
  return reading;
}

// Presses, on a program that holds its first beat (HeldFirstBeat), and checks that the first
// picture of the paint box that differs from before is, pixel for pixel, the board that the main
// window paints on a press, at any size of the paint box by the scaling rule. Returns that first
// picture, as shown; nullopt after a failure. The web tier's screens, the X11 and Wayland windows
// at every scale and the program under Wine all press through here.
inline std::optional<Snapshot> ExpectThePressShowsThePressedBoard(
    const PictureSource& paintBox, const ReferenceAnimation& reference,
    const std::function<void()>& press) {
  const Image before = paintBox();
  const auto pressed = std::chrono::steady_clock::now();
  press();
  auto shown = WaitForSnapshot(
      paintBox, [&](const Image& picture) { return picture != before; }, PressLimit);
  if (!shown) {
    ADD_FAILURE() << "the paint box did not change within " << PressLimit.count()
                  << " s of the press";
    return std::nullopt;
  }
  if (std::chrono::steady_clock::now() >= pressed + PressHold) {
    ADD_FAILURE() << "the first picture after the press came after the program's hold ("
                  << PressHold.count() << " ms) had ended";
    return std::nullopt;
  }
  RecordBoardShare(shown->Picture);
  const std::string fault =
      testing::ScalingRuleFault(ReaderOf(shown->Picture), ReaderOf(reference.PressedBoard()));
  if (!fault.empty()) {
    const auto beat = reference.Find(shown->Picture);
    ADD_FAILURE() << "the first picture after the press is not the pressed board"
                  << (beat ? " but the frame of beat " + std::to_string(beat->FirstBeat) : "")
                  << ": " << fault;
    return std::nullopt;
  }
  return shown;
}

// What a frame of the scaled paint box shows: the frame of the animation it is, or the fault that
// keeps it from being one.
struct ScaledFrame {
  std::string Fault;
  std::optional<ReferenceAnimation::Place> Beat;
};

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

}  // namespace ringwave::e2e
