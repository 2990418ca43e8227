// SPDX-License-Identifier: MIT
#include "tests/e2e/support/XConnection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <bit>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace ringwave::e2e {

// WindowId goes straight into Xlib calls and Xlib's Window lists are returned as WindowId, so the
// build must stop if the two types ever differ.
static_assert(std::is_same_v<Window, WindowId>);

namespace {

// Xlib reports errors to one process-wide handler; it keeps the first error since the last check.
struct ReportedError {
  bool Happened = false;
  unsigned char Code = 0;
  unsigned char Request = 0;
};
ReportedError firstError;

// Xlib's default handler would end the test process. This one only takes notes, as it runs inside
// Xlib, where neither throwing nor further requests are allowed; Sync turns the note into an
// exception. Later errors are dropped until then.
int RecordError(Display*, XErrorEvent* event) {
  if (!firstError.Happened) {
    firstError = {.Happened = true, .Code = event->error_code, .Request = event->request_code};
  }
  return 0;
}

struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

// XDestroyImage frees the pixel data along with the structure; XFree would release only the
// structure.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// A colour channel of a pixel value, scaled to 8 bits.
std::uint32_t Channel(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  // The mask's trailing zeros give the shift and its set bits the width. For mask 0xF800 that is
  // 11 and 5, so a full channel is 31 * 255 / 31 = 255 and a raw 16 becomes 131. A 10-bit channel
  // drops its two lowest bits instead: 1023 >> 2 = 255.
  const auto shift = std::countr_zero(mask);
  const auto width = std::popcount(mask);
  const auto raw = static_cast<std::uint32_t>((value & mask) >> shift);
  return width >= 8 ? raw >> (width - 8) : raw * 255 / ((1u << width) - 1);
}

Atom Intern(Display* display, const char* name) {
  // False creates the atom when no client has used the name yet, so a missing name is not reported
  // as None.
  return XInternAtom(display, name, False);
}

}  // namespace

XConnection::XConnection(const std::string& display) {
  // The handler belongs to the whole process, so every XConnection shares it and firstError with
  // it.
  XSetErrorHandler(RecordError);
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot connect to X display " + display);
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
    // The destructor does not run when the constructor throws, so the connection is closed here.
    XCloseDisplay(display_);
    throw std::runtime_error("the X server on " + display + " has no XTEST extension");
  }
}

XConnection::~XConnection() {
  XCloseDisplay(display_);
}

WindowId XConnection::Root() const {
  return DefaultRootWindow(display_);
}

// Xlib queues requests and errors arrive later. XSync waits until the server has handled them all,
// so an error raised by the calls before it is recorded by now and can be blamed on what. An
// unsynced request would have its failure reported under a later call's name.
void XConnection::Sync(const char* what) const {
  // False keeps the events already queued.
  XSync(display_, False);
  if (firstError.Happened) {
    const auto error = firstError;
    // Cleared before throwing; otherwise the next call would report this error again.
    firstError = {};
    std::array<char, 128> text{};
    XGetErrorText(display_, error.Code, text.data(), static_cast<int>(text.size()));
    throw std::runtime_error(std::string(what) + " failed: " + text.data() + " (request " +
                             std::to_string(error.Request) + ")");
  }
}

std::vector<WindowId> XConnection::TopLevelWindows() const {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(display_, Root(), &root, &parent, &children, &count);
  Sync("listing the top-level windows");
  std::unique_ptr<Window, XFreeDeleter> owned(children);
  // With no windows children is null and count 0, which gives an empty vector.
  return {children, children + count};
}

std::string XConnection::Title(WindowId window) const {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4096 bytes of the title are read. A window without
  // this property gives no data and falls through to the older WM_NAME below.
  XGetWindowProperty(display_, window, Intern(display_, "_NET_WM_NAME"), 0, 1024, False,
                     Intern(display_, "UTF8_STRING"), &type, &format, &count, &remaining, &data);
  Sync("reading a window's title");
  std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  if (data != nullptr && format == 8) return {reinterpret_cast<const char*>(data), count};
  char* name = nullptr;
  XFetchName(display_, window, &name);
  Sync("reading a window's name");
  std::unique_ptr<char, XFreeDeleter> ownedName(name);
  // XFetchName leaves name null when the window has no name either; the title is then empty, not
  // an error.
  return name != nullptr ? std::string(name) : std::string();
}

std::optional<long> XConnection::ProcessId(WindowId window) const {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display_, window, Intern(display_, "_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                     &type, &format, &count, &remaining, &data);
  Sync("reading a window's process id");
  std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  if (data == nullptr || format != 32 || count != 1) return std::nullopt;
  // Xlib hands out 32-bit properties as an array of long, even where long has 64 bits, so reading
  // an int type here would be wrong.
  return *reinterpret_cast<const long*>(data);
}

bool XConnection::IsVisible(WindowId window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  Sync("reading a window's attributes");
  // IsViewable requires all ancestors to be mapped too; a mapped window inside an unmapped one
  // does not count as visible.
  return attributes.map_state == IsViewable;
}

bool XConnection::AcceptsDeleteMessage(WindowId window) const {
  Atom* protocols = nullptr;
  int count = 0;
  XGetWMProtocols(display_, window, &protocols, &count);
  Sync("reading a window's protocols");
  std::unique_ptr<Atom, XFreeDeleter> owned(protocols);
  const Atom deleteWindow = Intern(display_, "WM_DELETE_WINDOW");
  // A window that declares no protocols leaves count at 0, so the answer is false.
  for (int i = 0; i < count; ++i) {
    if (protocols[i] == deleteWindow) return true;
  }
  return false;
}

PixelBox XConnection::ScreenArea(WindowId window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a frame. Translating the
  // window's own 0, 0 to the root gives screen pixels however deep it is nested.
  XTranslateCoordinates(display_, window, Root(), 0, 0, &x, &y, &child);
  Sync("reading a window's geometry");
  return {.X = x, .Y = y, .Width = attributes.width, .Height = attributes.height};
}

Image XConnection::Capture(PixelBox screenBox) const {
  // Reads from the root window, so the picture shows what is on the screen, including anything
  // that covers the program. The box must lie wholly on the screen: the server answers BadMatch
  // otherwise, and Sync throws.
  std::unique_ptr<XImage, ImageDeleter> image(
      XGetImage(display_, Root(), screenBox.X, screenBox.Y, static_cast<unsigned>(screenBox.Width),
                static_cast<unsigned>(screenBox.Height), AllPlanes, ZPixmap));
  Sync("taking a screenshot");
  if (!image) throw std::runtime_error("taking a screenshot failed");
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(screenBox.Width) *
                 static_cast<std::size_t>(screenBox.Height));
  // Xvfb's 24-bit screens come as 0x00RRGGBB words in the test's own byte order: read those
  // directly, since screenshots are taken as fast as the server answers.
  if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
      std::endian::native == std::endian::little && image->red_mask == 0xFF0000 &&
      image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF) {
    for (int y = 0; y < screenBox.Height; ++y) {
      // Rows are found by bytes_per_line, as the server may pad them beyond Width * 4 bytes.
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
      // The unused top byte is overwritten with 0xFF, giving the same opaque pixels as the slower
      // path below.
      for (int x = 0; x < screenBox.Width; ++x) pixels.push_back(0xFF000000u | row[x]);
    }
    return Image(screenBox.Width, screenBox.Height, std::move(pixels));
  }
  for (int y = 0; y < screenBox.Height; ++y) {
    for (int x = 0; x < screenBox.Width; ++x) {
      // XGetPixel sorts out byte order and depth, and the masks tell which bits are which colour,
      // so this path copes with other screen formats.
      const unsigned long value = XGetPixel(image.get(), x, y);
      pixels.push_back(0xFF000000u | Channel(value, image->red_mask) << 16 |
                       Channel(value, image->green_mask) << 8 | Channel(value, image->blue_mask));
    }
  }
  return Image(screenBox.Width, screenBox.Height, std::move(pixels));
}

void XConnection::MovePointer(PixelPoint screenPoint) const {
  // With XTEST the server treats this as real input. The last argument is a delay, and CurrentTime
  // is 0, so it happens at once.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), screenPoint.X, screenPoint.Y,
                       CurrentTime);
  Sync("moving the pointer");
}

void XConnection::Click(PixelPoint screenPoint) const {
  // A button event carries no position: it goes to whatever lies under the pointer, so the pointer
  // has to move first.
  MovePointer(screenPoint);
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  Sync("clicking");
}

void XConnection::PressKey(unsigned long keysym) const {
  // Finds the key that carries the keysym but holds no modifier, so a symbol that needs Shift
  // would arrive as the key's unshifted one. The press goes to the window with the focus.
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0)
    throw std::runtime_error("the keyboard has no key for keysym " + std::to_string(keysym));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  Sync("pressing a key");
}

// Asks the program to close, as a window manager's close button does, so it can run its own
// shutdown or refuse. AcceptsDeleteMessage tells whether the window listens for this.
void XConnection::SendDeleteMessage(WindowId window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern(display_, "WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(Intern(display_, "WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
  Sync("sending WM_DELETE_WINDOW");
}

// Until UngrabServer is called on this same connection, the server holds back the requests of all
// other clients, so the program cannot change the screen in between. Every grab needs its release,
// or the program stays stuck.
void XConnection::GrabServer() const {
  XGrabServer(display_);
  Sync("grabbing the server");
}

void XConnection::UngrabServer() const {
  XUngrabServer(display_);
  Sync("ungrabbing the server");
}

void XConnection::Unmap(WindowId window) const {
  XUnmapWindow(display_, window);
  Sync("unmapping a window");
}

void XConnection::Map(WindowId window) const {
  // Returning means the server has handled the request, not that the program has painted its
  // window again; wait for a picture before checking one.
  XMapWindow(display_, window);
  Sync("mapping a window");
}

void XConnection::Resize(WindowId window, int width, int height) const {
  // Zero is not a valid width or height: the server rejects it and Sync throws. As with Map, the
  // program redraws some time later.
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  Sync("resizing a window");
}

WindowId XConnection::CreateCover(PixelBox screenBox, unsigned long colour) const {
  // The server fills the window with its background colour by itself, so the cover needs no
  // painting code. The colour is a raw pixel value of the screen. The cover stays until
  // DestroyWindow is called or the connection closes.
  const Window cover = XCreateSimpleWindow(
      display_, Root(), screenBox.X, screenBox.Y, static_cast<unsigned>(screenBox.Width),
      static_cast<unsigned>(screenBox.Height), 0, colour, colour);
  XMapRaised(display_, cover);
  Sync("showing a covering window");
  return cover;
}

void XConnection::DestroyWindow(WindowId window) const {
  XDestroyWindow(display_, window);
  Sync("destroying a window");
}

}  // namespace ringwave::e2e
