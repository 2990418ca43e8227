// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>

#include "platform/Controls.h"
#include "platform/ScaledPicture.h"
#include "platform/win32/DibSection.h"
#include "platform/win32/PaintBoxAccessible.h"

namespace ringwave::win32 {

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
  // Places the window for the form's DPI, its picture filling all of it by the scaling rule
  // (ScaledPicture.h), and has all of it painted again.
  void Place(UINT dpi);
  // Shows what the canvas's latest handler changed on the window at once, as one blit clipped to
  // the region of its blocks, so that the window system shows a beat as one frame. Where Windows
  // gives no device context, the region is left for a paint.
  void Show(const Damage& damage);
  // The picture's state has changed: the description follows, and clients are told.
  void Describe(PictureState picture);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  // Brings the scaled picture up to date with pending_, which it then clears.
  void Rescale();
  // The picture the window blits from, its own size: every pixel of a blit is one of its own.
  const DibSection& Shown() const { return scaled_ != nullptr ? *scaled_ : *picture_; }
  void DeleteRegions();
  // Makes drawn_ the region of pending_'s blocks.
  void DrawnFromPending();
  // The device pixels of the window that show a block of canvas pixels.
  RECT DeviceRect(const PixelRect& canvasArea) const;

  const TPaintBox& box_;
  HWND window_ = nullptr;
  std::shared_ptr<DibSection> picture_;
  // Where the window has another size than the canvas, the picture at the window's size, which
  // the window blits from one to one. GDI's own stretching rounds block edges as each version of
  // Windows does, and only the rule's edges keep every block within a pixel of the others.
  std::unique_ptr<DibSection> scaled_;
  DeviceScale scale_;
  // Drawn since the scaled picture was last brought up to date, in canvas pixels.
  Damage pending_;
  // The region of pending_'s blocks in device pixels and one block's, kept so that a beat
  // allocates nothing.
  HRGN drawn_ = nullptr;
  HRGN block_ = nullptr;
  std::shared_ptr<AccessibleText> accessible_;
};

}  // namespace ringwave::win32
