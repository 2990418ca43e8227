// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/Image.h"

// Xlib's own name for a connection. Xlib itself stays out of this header, and so do its macros.
using Display = struct _XDisplay;

namespace ringwave::e2e {

// An X window id, as Xlib's Window.
using WindowId = unsigned long;

// One client connection to an X server, doing what any X client may do to another one's windows:
// read their properties, take screenshots, send real input through XTest, send client messages,
// unmap and map them. Every request is checked: an X error becomes a std::runtime_error rather
// than Xlib's default of ending the test process.
class XConnection {
 public:
  explicit XConnection(const std::string& display);
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  ~XConnection();

  Display* Handle() const { return display_; }
  WindowId Root() const;

  // The children of the root window, bottom to top.
  std::vector<WindowId> TopLevelWindows() const;
  // _NET_WM_NAME, or WM_NAME when that is missing; empty when neither is set.
  std::string Title(WindowId window) const;
  std::optional<long> ProcessId(WindowId window) const;
  // Mapped, and so are all its ancestors.
  bool IsVisible(WindowId window) const;
  // Whether the window asks to be closed with a WM_DELETE_WINDOW message.
  bool AcceptsDeleteMessage(WindowId window) const;
  // The window's inside (its client area, as there is no window manager) in screen pixels.
  PixelBox ScreenArea(WindowId window) const;

  // What the screen shows there, as every client sees it; the box must lie on the screen.
  Image Capture(PixelBox screenBox) const;

  // Real input, as the server's XTest extension makes it: the pointer moves, a button or a key is
  // pressed and released. Each returns once the server has processed the events.
  void MovePointer(PixelPoint screenPoint) const;
  void Click(PixelPoint screenPoint) const;
  void PressKey(unsigned long keysym) const;

  // What a window manager sends when the user clicks a window's close button.
  void SendDeleteMessage(WindowId window) const;
  // While grabbed, the server serves this connection alone; the others' requests wait.
  void GrabServer() const;
  void UngrabServer() const;
  void Unmap(WindowId window) const;
  void Map(WindowId window) const;
  // Resizes the window as a user dragging its border would; its top-left corner stays.
  void Resize(WindowId window, int width, int height) const;

  // A plain window of this connection's own, filled with one colour and shown on top; gone with
  // DestroyWindow or with the connection.
  WindowId CreateCover(PixelBox screenBox, unsigned long colour) const;
  void DestroyWindow(WindowId window) const;

 private:
  // Waits for the server to process everything sent so far; throws if any of it failed.
  void Sync(const char* what) const;

  Display* display_ = nullptr;
};

}  // namespace ringwave::e2e
