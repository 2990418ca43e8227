// SPDX-License-Identifier: MIT
// The Windows backend on a screen of more than 96 DPI: the window and its controls grow with the
// DPI, and the picture by whole pixels only, each canvas pixel a square block of screen pixels.
// The Windows tier runs it in Wine prefixes set to 192 and 144 DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/Form1.h"
#include "platform/win32/Win32Backend.h"
#include "tests/windows/WindowReading.h"

namespace ringwave {
namespace {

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

TEST(HighDpiOnWindows, ScalesTheWindowAndThePictureByWholePixels) {
  Win32Backend backend;
  TApplication application(backend);
  TForm1& form1 = CreateFreshForm1(application);
  backend.Show(form1);
  HWND form = FindWindowW(nullptr, L"Form1");
  ASSERT_NE(form, nullptr);
  const UINT dpi = GetDpiForWindow(form);
  if (dpi == USER_DEFAULT_SCREEN_DPI) GTEST_SKIP() << "the screen has 96 DPI";
  const int scale = std::max(1, static_cast<int>(dpi / USER_DEFAULT_SCREEN_DPI));
  RecordProperty("dpi", static_cast<int>(dpi));

  RECT client{};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, Scaled(541, dpi));
  EXPECT_EQ(client.bottom, Scaled(590, dpi));
  const auto [button, paintBox] = ChildrenOf(form);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(paintBox, nullptr);
  const RECT buttonArea = InClient(form, button);
  EXPECT_EQ(buttonArea.left, Scaled(168, dpi));
  EXPECT_EQ(buttonArea.top, Scaled(544, dpi));
  EXPECT_EQ(buttonArea.right, Scaled(168 + 136, dpi));
  EXPECT_EQ(buttonArea.bottom, Scaled(544 + 41, dpi));
  const RECT boxArea = InClient(form, paintBox);
  const int side = Scaled(450, dpi);
  EXPECT_EQ(boxArea.right - boxArea.left, side);
  EXPECT_EQ(boxArea.bottom - boxArea.top, side);

  SendMessageW(button, BM_CLICK, 0, 0);
  form1.Timer1->SetEnabled(false);  // a still picture
  UpdateWindow(paintBox);
  const auto shown = Shown(paintBox, side, side);
  const auto canvas = form1.PaintBox1->Canvas.Pixels();
  const Pixel face = PixelOf(static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  int wrong = 0;
  std::string first;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Past the last whole block the paint box shows the window's background.
      const bool onPicture = x < 450 * scale && y < 450 * scale;
      const Pixel expected =
          onPicture ? canvas[static_cast<std::size_t>(y / scale * 450 + x / scale)] : face;
      if (shown[static_cast<std::size_t>(y * side + x)] == expected) continue;
      if (wrong++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels off the whole-pixel enlargement, the first at " << first;
}

}  // namespace
}  // namespace ringwave
