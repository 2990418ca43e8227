// SPDX-License-Identifier: MIT
#include "platform/qt/X11SharedImage.h"

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <utility>

namespace ringwave::qt {

namespace {

// Replies and errors from xcb are malloc'ed and the caller frees them.
struct FreeWithFree {
  void operator()(void* memory) const { std::free(memory); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeWithFree>;

// Nothing reads the image's connection until a put's reply is due, so xcb learns that the server
// has gone only by writing to it. The kernel would end the program for that write before Qt, which
// reads its own connection all along, reports the loss; ignored, the write fails and Qt reports
// it. A disposition someone chose stays.
void IgnoreWritesToAClosedSocket() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
    signal(SIGPIPE, SIG_IGN);
}

// The visual and its depth, searched for in every screen's list; nullptr when it is in none.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id,
                                   std::uint8_t& depthFound) {
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0;
         xcb_depth_next(&depth)) {
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0;
           xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id != id) continue;
        depthFound = depth.data->depth;
        return visual.data;
      }
    }
  }
  return nullptr;
}

XcbReply<xcb_get_window_attributes_reply_t> AttributesOf(xcb_connection_t* connection,
                                                         xcb_window_t window) {
  return XcbReply<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr));
}

bool HasCanvasLayout(xcb_connection_t* connection, xcb_visualid_t visualId) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;

  bool thirtyTwoBitPixels = false;
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem > 0;
       xcb_format_next(&format)) {
    if (format.data->depth == 24) thirtyTwoBitPixels = format.data->bits_per_pixel == 32;
  }
  std::uint8_t depth = 0;
  const xcb_visualtype_t* visual = FindVisual(setup, visualId, depth);
  return thirtyTwoBitPixels && visual != nullptr && depth == 24 &&
         visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF;
}

class SharedStore final : public PixelStore {
 public:
  explicit SharedStore(std::shared_ptr<X11SharedImage> image) : image_(std::move(image)) {}
  std::span<Pixel> Pixels() override { return image_->Pixels(); }
  void BeforeChange() override { image_->WaitUntilRead(); }

 private:
  std::shared_ptr<X11SharedImage> image_;
};

}  // namespace

std::shared_ptr<X11SharedImage> X11SharedImage::ForWindow(const X11Window& window, int width,
                                                          int height) {
  // A round trip on the toolkit's connection, so its server has made the window before the
  // image's own connection names it.
  const auto attributes = AttributesOf(window.Connection, window.Id);
  if (attributes == nullptr) return nullptr;
  Connection own(xcb_connect(window.DisplayName, nullptr));
  if (xcb_connection_has_error(own.get()) != 0) return nullptr;
  IgnoreWritesToAClosedSocket();
  xcb_prefetch_extension_data(own.get(), &xcb_shm_id);
  // The window seen alike from both connections: the name reached the toolkit's server.
  const auto seen = AttributesOf(own.get(), window.Id);
  if (seen == nullptr || seen->visual != attributes->visual ||
      seen->colormap != attributes->colormap || !HasCanvasLayout(own.get(), seen->visual))
    return nullptr;
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(own.get(), &xcb_shm_id);
  if (shm == nullptr || !shm->present) return nullptr;
  std::shared_ptr<X11SharedImage> image(
      new X11SharedImage(std::move(own), window.Id, width, height));
  if (!image->Attach()) return nullptr;
  return image;
}

X11SharedImage::X11SharedImage(Connection connection, xcb_window_t window, int width, int height)
    : connection_(std::move(connection)), window_(window), width_(width), height_(height) {}

bool X11SharedImage::Attach() {
  // Readable by this user alone: a server on another machine cannot open it and says so.
  const int id = shmget(IPC_PRIVATE, PixelCount() * sizeof(Pixel), IPC_CREAT | 0600);
  if (id < 0) return false;
  void* address = shmat(id, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  address_ = static_cast<Pixel*>(address);
  const auto segment = xcb_generate_id(connection_.get());
  const XcbReply<xcb_generic_error_t> error(xcb_request_check(
      connection_.get(),
      xcb_shm_attach_checked(connection_.get(), segment, static_cast<std::uint32_t>(id),
                             /*read_only=*/1)));
  // Marked for removal now, it goes once both sides have detached, even if this process dies.
  shmctl(id, IPC_RMID, nullptr);
  if (error != nullptr) return false;
  segment_ = segment;

  context_ = xcb_generate_id(connection_.get());
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection_.get(), context_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return true;
}

// Closing the connection frees the server's side: its graphics context and its attachment of the
// segment.
X11SharedImage::~X11SharedImage() {
  connection_.reset();
  if (address_ != nullptr) shmdt(address_);
}

void X11SharedImage::ClipTo(std::span<const PixelRect> blocks) {
  if (!blocks.empty()) {
    clip_.clear();
    for (const PixelRect& block : blocks) {
      clip_.push_back({static_cast<std::int16_t>(block.Left), static_cast<std::int16_t>(block.Top),
                       static_cast<std::uint16_t>(block.Right - block.Left),
                       static_cast<std::uint16_t>(block.Bottom - block.Top)});
    }
    xcb_set_clip_rectangles(connection_.get(), XCB_CLIP_ORDERING_UNSORTED, context_, 0, 0,
                            static_cast<std::uint32_t>(clip_.size()), clip_.data());
    clipped_ = true;
  } else if (clipped_) {
    const std::uint32_t none = XCB_NONE;
    xcb_change_gc(connection_.get(), context_, XCB_GC_CLIP_MASK, &none);
    clipped_ = false;
  }
}

void X11SharedImage::Put(const PixelRect& area, std::span<const PixelRect> blocks) {
  ClipTo(blocks);
  const auto x = static_cast<std::int16_t>(area.Left);
  const auto y = static_cast<std::int16_t>(area.Top);
  xcb_shm_put_image(connection_.get(), window_, context_, static_cast<std::uint16_t>(width_),
                    static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(x),
                    static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(area.Right - x),
                    static_cast<std::uint16_t>(area.Bottom - y), x, y, 24,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, /*send_event=*/0, segment_, 0);
  // Waiting for the reply right away would stall every frame on the server; by the next change
  // the reply has almost always arrived.
  if (readMarker_) xcb_discard_reply(connection_.get(), readMarker_->sequence);
  readMarker_ = xcb_get_input_focus(connection_.get());
  xcb_flush(connection_.get());
}

void X11SharedImage::Fill(const PixelRect& area, Pixel colour) {
  ClipTo({});
  // The window's pixels are laid out as a canvas's: a pixel's value is its colour.
  const std::uint32_t foreground = colour & 0xFFFFFFu;
  xcb_change_gc(connection_.get(), context_, XCB_GC_FOREGROUND, &foreground);
  const xcb_rectangle_t rectangle{static_cast<std::int16_t>(area.Left),
                                  static_cast<std::int16_t>(area.Top),
                                  static_cast<std::uint16_t>(area.Right - area.Left),
                                  static_cast<std::uint16_t>(area.Bottom - area.Top)};
  xcb_poly_fill_rectangle(connection_.get(), window_, context_, 1, &rectangle);
  xcb_flush(connection_.get());
}

void X11SharedImage::WaitUntilRead() {
  if (!readMarker_) return;
  // The reply has almost always arrived: taken as it stands, it costs one read and no poll, and
  // only a reply still to come is waited for.
  void* arrived = nullptr;
  if (xcb_poll_for_reply(connection_.get(), readMarker_->sequence, &arrived, nullptr) != 0) {
    std::free(arrived);
  } else {
    std::free(xcb_get_input_focus_reply(connection_.get(), *readMarker_, nullptr));
  }
  readMarker_.reset();
  // Nothing else reads this connection: errors, such as a put to a window the toolkit has
  // destroyed already, would pile up.
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_.get()))
    std::free(event);
}

std::unique_ptr<PixelStore> X11SharedImage::StoreFor(std::shared_ptr<X11SharedImage> image) {
  return std::make_unique<SharedStore>(std::move(image));
}

}  // namespace ringwave::qt
