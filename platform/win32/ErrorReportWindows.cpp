// SPDX-License-Identifier: MIT
#include "platform/win32/ErrorReportWindows.h"

// The common controls' header needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>

#include "platform/win32/Dpi.h"

namespace ringwave::win32 {

namespace {

// An error's text is queued as UTF-16 and shown later in a small owned window. Add only fills the
// queue; ShowPending opens a window for the first entry if none is open, then empties the queue.
// Show builds and centres the window and lists it in open_, and Procedure takes it off again when
// it is destroyed. RegisterClass has to run before the first report, because Show creates its
// window by the class's name.
constexpr const wchar_t* ErrorReportClass = L"RingwaveErrorReport";
// Without WS_VISIBLE the report stays hidden until Show has sized and placed it. Show passes both
// styles to AdjustWindowRectEx too, so the computed frame matches the real one.
constexpr DWORD ReportStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD ReportExStyle = WS_EX_DLGMODALFRAME;

}  // namespace

void ErrorReportWindows::RegisterClass(HINSTANCE instance, const ProgramIcons& icons) {
  RegisterWindowClass(instance, ErrorReportClass, Procedure, icons,
                      GetSysColorBrush(COLOR_BTNFACE));
}

ErrorReportWindows::~ErrorReportWindows() {
  // Each report takes itself off the list as it goes.
  const std::vector<HWND> open = open_;
  // DestroyWindow runs Procedure's WM_DESTROY before it returns, which erases from open_; looping
  // over the copy keeps the iterators valid.
  for (HWND report : open) DestroyWindow(report);
}

void ErrorReportWindows::Add(std::string_view message) {
  pending_.push_back(Utf16(message));
}

void ErrorReportWindows::ShowPending(HWND owner, UINT dpi, HFONT font) {
  if (pending_.empty()) return;
  if (open_.empty()) Show(pending_.front(), owner, dpi, font);
  // Cleared even when nothing was shown, so errors kept while a report is open do not pop up after
  // it closes. Of A, B and C with none open, A is shown and B and C are dropped.
  pending_.clear();
}

// True means that IsDialogMessageW has already processed the message, so the caller must not
// translate or dispatch it again.
bool ErrorReportWindows::HandleDialogKey(MSG& message) const {
  return std::ranges::any_of(open_,
                             [&](HWND report) { return IsDialogMessageW(report, &message); });
}

LRESULT CALLBACK ErrorReportWindows::Procedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  auto* reports = OwnerOf<ErrorReportWindows>(window, message, lParam);
  switch (message) {
    case WM_COMMAND:
      // Escape arrives as IDCANCEL from IsDialogMessageW, although no control has that id.
      if (LowWord(wParam) == IDOK || LowWord(wParam) == IDCANCEL) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Done here rather than where the report is closed, so that a report destroyed along with
      // its owner also leaves the list.
      if (reports != nullptr) std::erase(reports->open_, window);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void ErrorReportWindows::Show(const std::wstring& message, HWND owner, UINT dpi, HFONT font) {
  HWND report =
      CreateWindowExW(ReportExStyle, ErrorReportClass, L"ringwave", ReportStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, 0, 0, owner, nullptr, instance_, this);
  if (report == nullptr) return;
  open_.push_back(report);
  const int margin = Scaled(12, dpi);
  const int iconSide = GetSystemMetrics(SM_CXICON);
  const int textWidth = Scaled(320, dpi);
  const int buttonWidth = Scaled(88, dpi);
  const int buttonHeight = Scaled(26, dpi);

  // DT_CALCRECT draws nothing: it wraps at this width and sets the bottom to the height needed.
  // The font must be selected first, or the height would not fit the text control.
  RECT textArea{0, 0, textWidth, 0};
  HDC dc = GetDC(report);
  HGDIOBJ previous = SelectObject(dc, font);
  DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &textArea,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, previous);
  ReleaseDC(report, dc);
  const int textHeight = std::max<int>(textArea.bottom, iconSide);

  HWND icon = CreateWindowExW(0, WC_STATICW, nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                              margin, iconSide, iconSide, report, nullptr, instance_, nullptr);
  SendMessageW(icon, STM_SETICON,
               reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32513))), 0);
  HWND text = CreateWindowExW(0, WC_STATICW, message.c_str(),
                              WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 2 * margin + iconSide,
                              margin, textWidth, textHeight, report, nullptr, instance_, nullptr);
  // With a margin of 12, an icon of 32 and a text width of 320, the client is 388 wide, the text
  // starts at 56 and the button at 288.
  const int clientWidth = 3 * margin + iconSide + textWidth;
  const int buttonTop = 2 * margin + textHeight;
  HWND ok =
      CreateWindowExW(0, WC_BUTTONW, L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                      clientWidth - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight,
                      report, reinterpret_cast<HMENU>(IDOK), instance_, nullptr);
  for (HWND control : {text, ok}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }

  RECT outer{0, 0, clientWidth, buttonTop + buttonHeight + margin};
  AdjustWindowRectEx(&outer, ReportStyle, FALSE, ReportExStyle);
  RECT ownerArea{};
  GetWindowRect(owner, &ownerArea);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // An owner spanning 100 to 900 and a report 400 wide give a left edge of 300.
  SetWindowPos(report, HWND_TOP, ownerArea.left + (ownerArea.right - ownerArea.left - width) / 2,
               ownerArea.top + (ownerArea.bottom - ownerArea.top - height) / 2, width, height, 0);
  MessageBeep(MB_ICONERROR);
  ShowWindow(report, SW_SHOWNORMAL);
  SetFocus(ok);
}

}  // namespace ringwave::win32
