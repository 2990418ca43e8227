// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/Canvas.h"

namespace ringwave::qt {

// A picture in a shared memory segment that the X server reads itself, so putting a changed area
// into a window costs this process no copy. The server reads the memory only when it gets to the
// request, after Put has returned; a canvas whose pixels live here waits for that read before it
// changes any of them, so no frame shows part of a later change.
class X11SharedImage {
 public:
  // nullptr when the server cannot share memory with this process, as for a remote display, or
  // when the window's pixels are not laid out as a canvas's (24-bit colour in 32-bit pixels, blue
  // in the lowest byte).
  static std::shared_ptr<X11SharedImage> ForWindow(xcb_connection_t* connection,
                                                   xcb_window_t window, int width, int height);
  ~X11SharedImage();
  X11SharedImage(const X11SharedImage&) = delete;
  X11SharedImage& operator=(const X11SharedImage&) = delete;

  std::span<Pixel> Pixels() { return {address_, PixelCount()}; }
  // Puts the area of the picture at the same place in the window, as one request: the server
  // draws it all at once. Given blocks inside the area, only their pixels are drawn (the put is
  // clipped to them), so the server's copy follows what changed rather than its bounding box.
  void Put(const PixelRect& area, std::span<const PixelRect> blocks = {});
  // Fills the area of the window with one colour, as the server draws it: nothing is read from
  // the picture.
  void Fill(const PixelRect& area, Pixel colour);
  // Returns once the server has read everything put so far. A lost connection returns at once.
  void WaitUntilRead();

  // Gives a canvas these pixels. The memory lives as long as the canvas or this image needs it.
  static std::unique_ptr<PixelStore> StoreFor(std::shared_ptr<X11SharedImage> image);

 private:
  X11SharedImage(xcb_connection_t* connection, xcb_window_t window, int width, int height);
  bool Attach();
  // Clips the next request to the blocks; no blocks, no clip.
  void ClipTo(std::span<const PixelRect> blocks);
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }

  xcb_connection_t* connection_;
  xcb_window_t window_;
  int width_;
  int height_;
  Pixel* address_ = nullptr;
  std::uint32_t segment_ = 0;
  xcb_gcontext_t context_ = 0;
  // Whether the context clips to the blocks of the latest put; their rectangles are kept for the
  // next put, so a beat allocates nothing.
  bool clipped_ = false;
  std::vector<xcb_rectangle_t> clip_;
  // A request sent after the latest put: its reply means the server has read the put's pixels.
  std::optional<xcb_get_input_focus_cookie_t> readMarker_;
};

}  // namespace ringwave::qt
