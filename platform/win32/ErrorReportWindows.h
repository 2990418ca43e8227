// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/WindowClass.h"

namespace ringwave::win32 {

// The windows that tell the user about an error that escaped a handler: modeless, owned by the
// form's window, each with the error's text and an OK button. They open once the handler has
// returned, since a message box would run a nested loop and the beat would serve the timers inside
// the failed handler's event.
class ErrorReportWindows {
 public:
  static void RegisterClass(HINSTANCE instance, const ProgramIcons& icons);

  explicit ErrorReportWindows(HINSTANCE instance) : instance_(instance) {}
  ErrorReportWindows(const ErrorReportWindows&) = delete;
  ErrorReportWindows& operator=(const ErrorReportWindows&) = delete;
  // Closes the reports still open.
  ~ErrorReportWindows();

  // Keeps the error until ShowPending.
  void Add(std::string_view message);
  // Opens a report of the first error kept since the last call, at dpi and in font. One report at
  // a time: a handler that failed on every beat would open 64 windows a second, so errors while
  // one is open reach standard error only.
  void ShowPending(HWND owner, UINT dpi, HFONT font);
  // Tab, Enter and Escape in an open report, as a dialog box handles them; true when the message
  // was one of those.
  bool HandleDialogKey(MSG& message) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Show(const std::wstring& message, HWND owner, UINT dpi, HFONT font);

  HINSTANCE instance_;
  std::vector<std::wstring> pending_;
  std::vector<HWND> open_;  // owned by the window system
};

}  // namespace ringwave::win32
