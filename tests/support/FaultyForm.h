// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Form1Description.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace ringwave::testing {

inline constexpr std::int32_t FaultyTick = 3;
inline constexpr std::int32_t LastTick = 8;
inline constexpr int BlockStride = 10;
inline constexpr int BlockSide = 8;

// A form whose click handler and one of whose timers throw. The button starts Starter, whose one
// tick starts Faulty and Steady in the same beat, so from then on every beat serves Faulty first
// and Steady after it. Each handler notes its call and draws a block of its own before it throws.
class TFaultyForm : public TPublishedForm<TFaultyForm> {
 public:
  explicit TFaultyForm(TApplication& owner);

  TButton* Button1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TTimer* Starter = nullptr;
  TTimer* Faulty = nullptr;
  TTimer* Steady = nullptr;

  std::vector<std::string> Calls;
  bool Finished = false;

  void Button1Click(TObject&) {
    Calls.emplace_back("Button1Click");
    DrawBlock(0, 100);
    Starter->SetEnabled(true);
    throw std::runtime_error("the button failed");
  }

  void StarterTimer(TObject&) {
    Calls.emplace_back("StarterTimer");
    Starter->SetEnabled(false);
    // Enabled last, so served first.
    Steady->SetEnabled(true);
    Faulty->SetEnabled(true);
  }

  void FaultyTimer(TObject&) {
    ++faultyTicks_;
    Calls.push_back("FaultyTimer " + std::to_string(faultyTicks_));
    DrawBlock(faultyTicks_ * BlockStride, 0);
    if (faultyTicks_ == FaultyTick) {
      throw std::runtime_error("tick " + std::to_string(faultyTicks_) + " failed");
    }
  }

  void SteadyTimer(TObject&) {
    ++steadyTicks_;
    Calls.push_back("SteadyTimer " + std::to_string(steadyTicks_));
    DrawBlock(steadyTicks_ * BlockStride, 20);
    if (steadyTicks_ == LastTick) {
      Faulty->SetEnabled(false);
      Steady->SetEnabled(false);
      Finished = true;
    }
  }

 private:
  void DrawBlock(std::int32_t x, std::int32_t y) {
    PaintBox1->Canvas.Pen.Color = clBlack;
    PaintBox1->Canvas.Brush.Color = clBlack;
    PaintBox1->Canvas.Rectangle(x, y, x + BlockSide, y + BlockSide);
  }

  std::int32_t faultyTicks_ = 0;
  std::int32_t steadyTicks_ = 0;
};

// Laid out as Form1: its button and paint box, and its client area.
inline constexpr std::array FaultyComponents{
    Button1Description,
    PaintBox1Description,
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Starter",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "StarterTimer"},
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Faulty",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "FaultyTimer"},
    ComponentDescription{.Class = ComponentClass::Timer,
                         .Name = "Steady",
                         .Enabled = false,
                         .Interval = 1,
                         .OnEvent = "SteadyTimer"},
};

inline const FormDescription FaultyDescription{.Left = 0,
                                               .Top = 0,
                                               .ClientWidth = Form1Description.ClientWidth,
                                               .ClientHeight = Form1Description.ClientHeight,
                                               .Caption = "Faulty",
                                               .Components = FaultyComponents};

using FaultyPublished = Published<TFaultyForm>;

inline constexpr std::array<FaultyPublished::FieldEntry, 5> FaultyFields{{
    {"Button1", &TFaultyForm::Button1},
    {"PaintBox1", &TFaultyForm::PaintBox1},
    {"Starter", &TFaultyForm::Starter},
    {"Faulty", &TFaultyForm::Faulty},
    {"Steady", &TFaultyForm::Steady},
}};

inline constexpr std::array<FaultyPublished::MethodEntry, 4> FaultyMethods{{
    {"Button1Click", &TFaultyForm::Button1Click},
    {"StarterTimer", &TFaultyForm::StarterTimer},
    {"FaultyTimer", &TFaultyForm::FaultyTimer},
    {"SteadyTimer", &TFaultyForm::SteadyTimer},
}};

inline constexpr FaultyPublished FaultyMembers{.Fields = FaultyFields, .Methods = FaultyMethods};

inline TFaultyForm::TFaultyForm(TApplication& owner)
    : TPublishedForm(owner, "TFaultyForm", &FaultyDescription, FaultyMembers) {}

// What the form's handlers have drawn once Steady has finished: every handler's block, the failing
// ones' included, and nothing more. Empty when the paint box shows that (isBlack reads it),
// otherwise the first block that is wrong.
inline std::string DrawingFault(const std::function<bool(int x, int y)>& isBlack) {
  if (!isBlack(1, 101)) return "the failed click's block is missing";
  for (std::int32_t tick = 1; tick <= LastTick; ++tick) {
    if (!isBlack(tick * BlockStride + 1, 1)) {
      return "FaultyTimer's block of tick " + std::to_string(tick) + " is missing";
    }
    if (!isBlack(tick * BlockStride + 1, 21)) {
      return "SteadyTimer's block of tick " + std::to_string(tick) + " is missing";
    }
  }
  if (isBlack((LastTick + 1) * BlockStride + 1, 1) ||
      isBlack((LastTick + 1) * BlockStride + 1, 21)) {
    return "a block past the last tick";
  }
  return "";
}

}  // namespace ringwave::testing
