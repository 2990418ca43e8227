// SPDX-License-Identifier: MIT
// The Windows backend on a screen of more than 96 DPI: the window and its controls grow with the
// DPI, and the picture fills the paint box by the scaling rule, each device pixel the canvas pixel
// the rule puts there, at the press and on every beat after it. The Windows tier runs it in Wine
// prefixes set to 120, 144, 168 and 192 DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "platform/win32/Win32Backend.h"
#include "tests/board/CanvasReading.h"
#include "tests/support/BoardReading.h"
#include "tests/support/ScalingRule.h"
#include "tests/windows/LoopWithin.h"
#include "tests/windows/WindowReading.h"

namespace ringwave::win32 {
namespace {

using namespace std::chrono_literals;
using namespace windows_testing;

int Scaled(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

RECT InClient(HWND form, HWND child) {
  RECT area{};
  GetWindowRect(child, &area);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

// Where what the paint box shows departs from its canvas scaled by the rule, such as a strip of
// background or a block edge off its place; then whether the canvas keeps the cell rule. Empty when
// both hold.
std::string FaultIn(const std::vector<Pixel>& shown, int side, const TCanvas& canvas) {
  const std::string fault = testing::ScalingRuleFault(
      {.Width = side,
       .Height = side,
       .Pixel = [&](int x, int y) { return shown[static_cast<std::size_t>(y * side + x)]; }},
      testing::ReaderOf(canvas));
  return fault.empty() ? testing::ReadBoard(canvas.Pixels()).Fault : fault;
}

TEST(HighDpiOnWindows, ThePictureFillsThePaintBoxByTheScalingRule) {
  Win32Backend backend;
  TApplication application(backend);
  TForm1& form1 = CreateFreshForm1(application);
  backend.Show(form1);
  HWND form = FindWindowW(nullptr, L"Form1");
  ASSERT_NE(form, nullptr);
  const UINT dpi = GetDpiForWindow(form);
  if (dpi == USER_DEFAULT_SCREEN_DPI) GTEST_SKIP() << "the screen has 96 DPI";
  RecordProperty("dpi", static_cast<int>(dpi));
  ASSERT_EQ(PastTheScreen(form), "");

  RECT client{};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, Scaled(Form1Description.ClientWidth, dpi));
  EXPECT_EQ(client.bottom, Scaled(Form1Description.ClientHeight, dpi));
  const auto [button, paintBox] = ChildrenOf(form);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(paintBox, nullptr);
  const RECT buttonArea = InClient(form, button);
  EXPECT_EQ(buttonArea.left, Scaled(Button1Description.Left, dpi));
  EXPECT_EQ(buttonArea.top, Scaled(Button1Description.Top, dpi));
  EXPECT_EQ(buttonArea.right, Scaled(Button1Description.Left + Button1Description.Width, dpi));
  EXPECT_EQ(buttonArea.bottom, Scaled(Button1Description.Top + Button1Description.Height, dpi));
  const RECT boxArea = InClient(form, paintBox);
  const int side = Scaled(PaintBox1Description.Width, dpi);
  ASSERT_EQ(boxArea.right - boxArea.left, side);
  ASSERT_EQ(boxArea.bottom - boxArea.top, side);

  // The press paints the board at once; the first beat comes only once the loop runs.
  SendMessageW(button, BM_CLICK, 0, 0);
  UpdateWindow(paintBox);
  const std::vector<Pixel> pressed = Shown(paintBox, side, side);
  RecordProperty("paint_box_pixels", side * side);
  RecordProperty("board_pixels", static_cast<int>(std::ranges::count_if(pressed, [](Pixel pixel) {
                   return pixel == PixelOf(clBlack) || pixel == PixelOf(clWhite);
                 })));
  ASSERT_EQ(FaultIn(pressed, side, form1.PaintBox1->Canvas), "") << "at the press";

  // The ticks of more than a sweep, each read straight after it is painted. The loop asks for the
  // tick's repaint once the handler has returned; the test asks for it the same way a moment
  // earlier, so that the canvas has not moved on when the window is read. Ticks served after the
  // loop has been told to end are not read.
  constexpr int Ticks = 100;
  int ticks = 0;
  std::string fault;
  TCanvas& canvas = form1.PaintBox1->Canvas;
  application.AfterHandler = [&](const TNotifyEvent& handler) {
    if (handler.Name() == "Button1Click" || ticks == Ticks || !fault.empty()) return;
    backend.Repaint(*form1.PaintBox1, canvas.Damage());
    UpdateWindow(paintBox);
    fault = FaultIn(Shown(paintBox, side, side), side, canvas);
    if (!fault.empty() || ++ticks == Ticks) application.Terminate();
  };
  RunWithin(application, form, 30s);
  application.AfterHandler = nullptr;
  EXPECT_EQ(fault, "") << "after " << ticks << " ticks";
  EXPECT_EQ(ticks, Ticks) << "the animation stopped";
}

}  // namespace
}  // namespace ringwave::win32
