// SPDX-License-Identifier: MIT
#include "platform/win32/FormWindow.h"

// The common controls' header needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <stdexcept>

#include "platform/win32/Dpi.h"
#include "platform/win32/GeometryLine.h"

namespace ringwave::win32 {

namespace {

constexpr const wchar_t* FormClass = L"RingwaveForm";
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = 0;
constexpr int FirstControlId = 100;
// Serves the beat while Windows runs a loop of its own: moving or sizing the window, its menu.
constexpr UINT_PTR ModalLoopTimerId = 1;

}  // namespace

void FormWindow::RegisterClass(HINSTANCE instance, const ProgramIcons& icons) {
  RegisterWindowClass(instance, FormClass, Procedure, icons, GetSysColorBrush(COLOR_BTNFACE));
}

FormWindow::FormWindow(TForm& form, HINSTANCE instance, WaitableTimerClockSource& clock)
    : form_(form), clock_(clock) {
  window_ = CreateWindowExW(FormExStyle, FormClass, Utf16(form.Caption).c_str(), FormStyle,
                            form.Left, form.Top, form.ClientWidth, form.ClientHeight, nullptr,
                            nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("cannot create the window");
  try {
    CreateControls(instance);
  } catch (...) {
    DestroyWindow(window_);
    throw;
  }
  PlaceWindow();
  Layout();
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  RestoreFocus();
  PrintGeometryIfAsked(window_, dpi_);
}

FormWindow::~FormWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  for (HFONT made : fonts_) DeleteObject(made);
}

void FormWindow::CreateControls(HINSTANCE instance) {
  // Created in tab order, so that their ids follow it and the first is the default push button.
  for (TButton* button : form_.ButtonsInTabOrder()) {
    const auto id =
        static_cast<std::intptr_t>(FirstControlId) + static_cast<std::intptr_t>(buttons_.size());
    HWND control = CreateWindowExW(
        0, WC_BUTTONW, Utf16(button->Caption).c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (buttons_.empty() ? BS_DEFPUSHBUTTON : 0), 0, 0,
        button->Width, button->Height, window_, reinterpret_cast<HMENU>(id), instance, nullptr);
    if (control == nullptr) throw std::runtime_error("cannot create " + button->Name());
    buttons_.push_back({button, control});
  }
  for (TPaintBox* box : form_.PaintBoxes()) {
    paintBoxes_[box] = std::make_unique<PaintBoxView>(*box, window_, instance);
  }
  // The dialog manager takes the tab order from the z-order: the first button on top, each of the
  // others below the one before it.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    SetWindowPos(buttons_[i].Window, i == 0 ? HWND_TOP : buttons_[i - 1].Window, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK FormWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* shown = OwnerOf<FormWindow>(window, message, lParam);
  // Creating the window sends a few messages of its own, none of which the form handles.
  if (shown == nullptr || shown->window_ == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) shown->window_ = nullptr;
  return shown->Handle(window, message, wParam, lParam);
}

LRESULT FormWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HighWord(wParam) == BN_CLICKED && Click(LowWord(wParam))) return 0;
      break;
    case DM_GETDEFID:
      // Enter presses the button first in tab order when no other button has the focus.
      if (!buttons_.empty()) {
        return static_cast<LRESULT>(static_cast<DWORD>(FirstControlId) |
                                    (static_cast<DWORD>(DC_HASDEFID) << 16));
      }
      break;
    case WM_ACTIVATE:
      // As a dialog does: the focus leaves with the window and comes back to the same control.
      if (LowWord(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
      } else {
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      dpi_ = HighWord(wParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      return 0;
    }
    case WM_CLOSE:
      form_.Close();
      return 0;
    // While the user drags the window or has its menu open, Windows delivers the messages in a
    // loop of its own and ours waits; a window timer, which that loop delivers, keeps the beat.
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      SetTimer(window_, ModalLoopTimerId, USER_TIMER_MINIMUM, nullptr);
      break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      KillTimer(window_, ModalLoopTimerId);
      break;
    case WM_TIMER:
      if (wParam == ModalLoopTimerId) {
        clock_.WakeIfFired();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool FormWindow::Click(WORD controlId) {
  const int index = controlId - FirstControlId;
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return false;
  buttons_[static_cast<std::size_t>(index)].Button->Click();
  return true;
}

void FormWindow::RestoreFocus() {
  if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
    SetFocus(lastFocus_);
  } else if (!buttons_.empty()) {
    SetFocus(buttons_.front().Window);
  }
}

void FormWindow::PlaceWindow() {
  dpi_ = DpiOf(window_);
  const RECT client{0, 0, Scaled(form_.ClientWidth, dpi_), Scaled(form_.ClientHeight, dpi_)};
  const RECT outer = OuterOf(client, FormStyle, FormExStyle, dpi_);
  SetWindowPos(window_, nullptr, form_.Left, form_.Top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Layout() {
  HFONT font = MessageFont(dpi_);
  if (font != nullptr) fonts_.push_back(font);
  for (const ButtonView& view : buttons_) {
    const TButton& button = *view.Button;
    SetWindowPos(view.Window, nullptr, Scaled(button.Left, dpi_), Scaled(button.Top, dpi_),
                 Scaled(button.Width, dpi_), Scaled(button.Height, dpi_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(view.Window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  for (auto& [box, view] : paintBoxes_) view->Place(dpi_);
}

void FormWindow::Describe(const TPaintBox& box) {
  const auto found = paintBoxes_.find(&box);
  if (found != paintBoxes_.end()) found->second->Describe(box.Shows);
}

void FormWindow::Repaint(const TPaintBox& box, const Damage& damage) {
  const auto found = paintBoxes_.find(&box);
  if (found != paintBoxes_.end()) found->second->Show(damage);
}

bool FormWindow::HandleDialogKey(MSG& message) const {
  return IsDialogMessageW(window_, &message) != FALSE;
}

}  // namespace ringwave::win32
