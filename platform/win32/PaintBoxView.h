// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>

#include "platform/Controls.h"
#include "platform/win32/DibSection.h"
#include "platform/win32/PaintBoxAccessible.h"

namespace ringwave {

// A paint box on the screen: a child window of the form's that shows its canvas's picture. The
// picture lives in a DIB section, which the canvas draws into and the window blits from; the canvas
// and the view share it, so it outlives whichever of the two goes first. The view's window goes
// with the view, or before it with its parent. To accessibility clients the window is an animation
// with the paint box's name and a description of its picture (PaintBoxAccessible.h).
class PaintBoxView {
 public:
  static void RegisterClass(HINSTANCE instance);

  // Moves the canvas's pixels into a DIB section and creates the window, unplaced.
  PaintBoxView(TPaintBox& box, HWND parent, HINSTANCE instance);
  PaintBoxView(const PaintBoxView&) = delete;
  PaintBoxView& operator=(const PaintBoxView&) = delete;
  ~PaintBoxView();

  HWND Window() const { return window_; }
  // Places the window for the form's DPI, its picture scaled by whole device pixels, and has all
  // of it painted again.
  void Place(UINT dpi);
  // Asks Windows to paint what the canvas's latest handler changed, as one rectangle: its
  // bounding box, so that the window system shows a beat as one frame.
  void Invalidate(const Damage& damage);
  // The picture's state has changed: the description follows, and clients are told.
  void Describe(PictureState picture);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void PaintArea(HDC dc, const RECT& area) const;
  bool AsksForPendingOnly() const;

  const TPaintBox& box_;
  HWND window_ = nullptr;
  std::shared_ptr<DibSection> picture_;
  int scale_ = 1;
  // Drawn since the last paint, in canvas pixels.
  Damage pending_;
  std::shared_ptr<AccessibleText> accessible_;
};

}  // namespace ringwave
