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

// A window of the toolkit's: the toolkit's connection to its server, and the display's name, by
// which the image reaches the same server on a connection of its own.
struct X11Window {
  xcb_connection_t* Connection = nullptr;
  const char* DisplayName = nullptr;
  xcb_window_t Id = 0;
};

// A picture in a shared memory segment that the X server reads itself, so putting a changed area
// into a window costs this process no copy. Its requests go on a connection of its own: nobody
// waits on that socket, so the reply that marks a put read wakes no thread of the toolkit's, and
// is taken, long arrived, before the next change. The server reads the memory only when it gets to
// the request, after Put has returned; a canvas whose pixels live here waits for that read before
// it changes any of them, so no frame shows part of a later change.
class X11SharedImage {
 public:
  // nullptr when the server cannot share memory with this process, as for a remote display, or
  // when the window's pixels are not laid out as a canvas's (24-bit colour in 32-bit pixels, blue
  // in the lowest byte), or when the display's name does not reach the toolkit's server.
  static std::shared_ptr<X11SharedImage> ForWindow(const X11Window& window, int width, int height);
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
  struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
  };
  using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

  X11SharedImage(Connection connection, xcb_window_t window, int width, int height);
  bool Attach();
  // Clips the next request to the blocks; no blocks, no clip.
  void ClipTo(std::span<const PixelRect> blocks);
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }

  Connection connection_;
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
