// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "board/BoardGeometry.h"
#include "platform/Form.h"

namespace ringwave {

// Form1 as it was laid out in the form designer. The program builds its window from this
// description; the capture tool, the benchmarks and the tests that run the window in process or
// find its parts on the screen take the window's geometry (where the window, the paint box and
// the button are) from it too.
inline constexpr ComponentDescription Button1Description{.Class = ComponentClass::Button,
                                                         .Name = "Button1",
                                                         .Left = 168,
                                                         .Top = 544,
                                                         .Width = 136,
                                                         .Height = 41,
                                                         .Caption = "Button1",
                                                         .TabOrder = 0,
                                                         .OnEvent = "Button1Click"};
inline constexpr ComponentDescription PaintBox1Description{
    .Class = ComponentClass::PaintBox,
    .Name = "PaintBox1",
    .Left = 0,
    .Top = 0,
    .Width = BoardSide,
    .Height = BoardSide,
    // What a sighted user sees there.
    .Descriptions = {.Empty = "empty",
                     .Moving = "a 9 by 9 board whose squares slide ring by ring",
                     .Still = "a 9 by 9 board, standing still"}};
// A timer's Left and Top are only its place in the form designer.
inline constexpr ComponentDescription Timer1Description{.Class = ComponentClass::Timer,
                                                        .Name = "Timer1",
                                                        .Left = 8,
                                                        .Top = 544,
                                                        .Enabled = false,
                                                        .Interval = 1,
                                                        .OnEvent = "Timer1Timer"};
inline constexpr ComponentDescription Timer3Description{.Class = ComponentClass::Timer,
                                                        .Name = "Timer3",
                                                        .Left = 129,
                                                        .Top = 552,
                                                        .Enabled = false,
                                                        .Interval = 1,
                                                        .OnEvent = "Timer3Timer"};

// In creation order.
inline constexpr std::array Form1Components{Button1Description, PaintBox1Description,
                                            Timer1Description, Timer3Description};

// The window's client area at its place on the screen.
inline constexpr FormDescription Form1Description{.Left = 771,
                                                  .Top = 35,
                                                  .ClientWidth = 541,
                                                  .ClientHeight = 590,
                                                  .Caption = "Form1",
                                                  .Components = Form1Components};

}  // namespace ringwave
