// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/Colour.h"
#include "tests/support/ProbeForm.h"

namespace ringwave::testing {

inline constexpr std::int32_t FaultyTick = 3;
inline constexpr std::int32_t LastTick = 8;
inline constexpr int BlockStride = 10;
inline constexpr int BlockSide = 8;

// Handlers of which the click and one timer throw. The button starts Timer1, whose one tick starts
// Timer2 and Timer3 in the same beat, so from then on every beat serves Timer2, the faulty one,
// first and Timer3 after it; Timer3 stops both at its last tick. Each handler notes its call and
// draws a block of its own before it throws.
inline void ThrowFromHandlers(TProbeForm& form) {
  const auto drawBlock = [](TProbeForm& self, std::int32_t x, std::int32_t y) {
    self.PaintBox1->Canvas.Pen.Color = clBlack;
    self.PaintBox1->Canvas.Brush.Color = clBlack;
    self.PaintBox1->Canvas.Rectangle(x, y, x + BlockSide, y + BlockSide);
  };
  form.OnButton1Click = [=](TProbeForm& self) {
    self.Calls.emplace_back("Button1Click");
    drawBlock(self, 0, 100);
    self.Timer1->SetEnabled(true);
    throw std::runtime_error("the button failed");
  };
  form.OnTimer1 = [](TProbeForm& self) {
    self.Calls.emplace_back("Timer1Timer");
    self.Timer1->SetEnabled(false);
    // Enabled last, so served first.
    self.Timer3->SetEnabled(true);
    self.Timer2->SetEnabled(true);
  };
  form.OnTimer2 = [=, ticks = std::int32_t{0}](TProbeForm& self) mutable {
    ++ticks;
    self.Calls.push_back("Timer2Timer " + std::to_string(ticks));
    drawBlock(self, ticks * BlockStride, 0);
    if (ticks == FaultyTick) throw std::runtime_error("tick " + std::to_string(ticks) + " failed");
  };
  form.OnTimer3 = [=, ticks = std::int32_t{0}](TProbeForm& self) mutable {
    ++ticks;
    self.Calls.push_back("Timer3Timer " + std::to_string(ticks));
    drawBlock(self, ticks * BlockStride, 20);
    if (ticks == LastTick) {
      self.Timer2->SetEnabled(false);
      self.Timer3->SetEnabled(false);
      self.Finished = true;
    }
  };
}

// What ThrowFromHandlers' handlers have drawn once they have finished: every handler's block, the
// failing ones' included, and nothing more. Empty when the paint box shows that (isBlack reads
// it), otherwise the first block that is wrong.
inline std::string DrawingFault(const std::function<bool(int x, int y)>& isBlack) {
  if (!isBlack(1, 101)) return "the failed click's block is missing";
  for (std::int32_t tick = 1; tick <= LastTick; ++tick) {
    if (!isBlack(tick * BlockStride + 1, 1)) {
      return "Timer2Timer's block of tick " + std::to_string(tick) + " is missing";
    }
    if (!isBlack(tick * BlockStride + 1, 21)) {
      return "Timer3Timer's block of tick " + std::to_string(tick) + " is missing";
    }
  }
  if (isBlack((LastTick + 1) * BlockStride + 1, 1) ||
      isBlack((LastTick + 1) * BlockStride + 1, 21)) {
    return "a block past the last tick";
  }
  return "";
}

}  // namespace ringwave::testing
