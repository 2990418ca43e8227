// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace ringwave::win32 {

// What a paint box's window tells accessibility clients beyond what Windows knows of any window:
// its name and what its picture shows. The view keeps it up to date; every accessible object
// handed out shares it, so an object that a client still holds after the window has gone reads
// nothing freed, and answers that it is disconnected.
struct AccessibleText {
  std::wstring Name;
  std::wstring Description;
  bool WindowGone = false;
};

// Answers WM_GETOBJECT for a paint box's window. Its client area is the standard accessible object
// that Windows makes for a child window, with the role of an animation and the text's name and
// description; every other object (the window's frame, UI Automation's root) is Windows' own.
// Active Accessibility (oleacc.dll) is loaded on the first request, so a program that no client
// asks about never loads it.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM objectId,
                        const std::shared_ptr<const AccessibleText>& text);

// Tells accessibility clients that the paint box's description has changed.
void NotifyDescriptionChanged(HWND window);

}  // namespace ringwave::win32
