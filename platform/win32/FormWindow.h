// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/Form.h"
#include "platform/win32/PaintBoxView.h"
#include "platform/win32/WaitableTimerClockSource.h"
#include "platform/win32/WindowClass.h"

namespace ringwave::win32 {

// A form on the screen: its top-level window, a push button control for each of its buttons and
// a PaintBoxView for each of its paint boxes, placed for the DPI of the window's monitor. Left and
// Top place the outer frame, as Windows' own window positions do; the client area has the form's
// size. Keys move the focus and press buttons as in a dialog box.
class FormWindow {
 public:
  static void RegisterClass(HINSTANCE instance, const ProgramIcons& icons);

  // Builds the window and its controls and shows it. The clock source is served from Windows' own
  // loops, while the user moves the window or has its menu open.
  FormWindow(TForm& form, HINSTANCE instance, WaitableTimerClockSource& clock);
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  // Destroys the window, its controls and the windows it owns.
  ~FormWindow();

  const TForm& Form() const { return form_; }
  HWND Window() const { return window_; }
  UINT Dpi() const { return dpi_; }
  // The controls' font at the window's DPI.
  HFONT Font() const { return fonts_.empty() ? nullptr : fonts_.back(); }

  // Shows what changed on one of the form's paint boxes.
  void Repaint(const TPaintBox& box, const Damage& damage);
  // Has one of the form's paint boxes describe what it Shows anew.
  void Describe(const TPaintBox& box);
  // Tab, Enter, Escape and Space as a dialog box handles them; true when the message was one.
  bool HandleDialogKey(MSG& message) const;

 private:
  struct ButtonView {
    TButton* Button = nullptr;
    HWND Window = nullptr;
  };

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(HINSTANCE instance);
  bool Click(WORD controlId);
  void RestoreFocus();
  void PlaceWindow();
  // Places the controls for the window's DPI; the design's pixels are at 96 DPI.
  void Layout();

  TForm& form_;
  WaitableTimerClockSource& clock_;
  HWND window_ = nullptr;  // from CreateWindowExW's return until WM_NCDESTROY
  HWND lastFocus_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  // Every font made, the current one last: the DPI changes seldom, and a report still open keeps
  // the font it was made with.
  std::vector<HFONT> fonts_;
  std::vector<ButtonView> buttons_;  // in tab order
  std::map<const TPaintBox*, std::unique_ptr<PaintBoxView>> paintBoxes_;
};

}  // namespace ringwave::win32
