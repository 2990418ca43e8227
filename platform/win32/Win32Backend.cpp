// SPDX-License-Identifier: MIT
#include "platform/win32/Win32Backend.h"

// The common controls' header needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "platform/win32/Dpi.h"
#include "platform/win32/ErrorReportWindows.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/PaintBoxView.h"
#include "platform/win32/WaitableTimerClockSource.h"
#include "platform/win32/WindowClass.h"

namespace ringwave::win32 {

struct Win32Backend::State {
  State() {
    INITCOMMONCONTROLSEX controls{.dwSize = sizeof(INITCOMMONCONTROLSEX),
                                  .dwICC = ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const ProgramIcons icons = LoadProgramIcons(instance);
    FormWindow::RegisterClass(instance, icons);
    PaintBoxView::RegisterClass(instance);
    ErrorReportWindows::RegisterClass(instance, icons);
  }

  void DeliverMessages() {
    MSG message{};
    while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        break;
      }
      if (shown != nullptr && shown->HandleDialogKey(message)) continue;
      if (reports.HandleDialogKey(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void Run() {
    quit = false;
    while (!quit) {
      HANDLE timer = clock.Event();
      // A wake by the timer serves the beat alone: messages that came with it, seen or not, end
      // the next wait at once (MWMO_INPUTAVAILABLE), so a look at the queue each beat would only
      // cost a trip to the window system. But a wait returns the timer first when both are ready,
      // so after a beat that overran the next one, the queue is read before the wait.
      const DWORD woken =
          MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woken == WAIT_OBJECT_0) clock.Fired();
      if (woken != WAIT_OBJECT_0 || clock.Overdue()) DeliverMessages();
      if (shown != nullptr) {
        reports.ShowPending(shown->Window(), shown->Dpi(), shown->Font());
      } else {
        reports.ShowPending(nullptr, DesignDpi, nullptr);
      }
    }
  }

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WaitableTimerClockSource clock;
  bool quit = false;
  // The reports go after the window that owns them.
  ErrorReportWindows reports{instance};
  std::unique_ptr<FormWindow> shown;
};

Win32Backend::Win32Backend() : state_(std::make_unique<State>()) {}

Win32Backend::~Win32Backend() = default;

ClockSource& Win32Backend::Clock() {
  return state_->clock;
}

TColor Win32Backend::WindowColour() const {
  // A COLORREF is 0x00BBGGRR, as a TColor is.
  return static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
}

void Win32Backend::Show(TForm& form) {
  // One window at a time: a form shown before is replaced with its controls.
  state_->shown.reset();
  state_->shown = std::make_unique<FormWindow>(form, state_->instance, state_->clock);
}

void Win32Backend::Forget(TForm& form) {
  if (state_->shown != nullptr && &state_->shown->Form() == &form) state_->shown.reset();
}

void Win32Backend::RunLoop() {
  state_->Run();
}

void Win32Backend::Quit() {
  state_->quit = true;
}

void Win32Backend::PictureChanged(TPaintBox& box) {
  if (state_->shown != nullptr) state_->shown->Describe(box);
}

void Win32Backend::Repaint(TPaintBox& box, const Damage& damage) {
  // Not shown yet: the first paint shows it all.
  if (state_->shown != nullptr) state_->shown->Repaint(box, damage);
}

void Win32Backend::ReportError(std::string_view message) {
  state_->reports.Add(message);
}

}  // namespace ringwave::win32
