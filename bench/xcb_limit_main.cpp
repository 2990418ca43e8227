// SPDX-License-Identifier: MIT
// The raw limit of a beat on X11, for scripts/measure-performance: Form1's window over bare xcb, no
// toolkit, whose 450 x 450 picture lives in a MIT-SHM segment; each beat, on a timerfd armed with
// absolute deadlines, one 25 x 25 square of it changes and is put, and a round trip after the put
// says when the server has read it, before the next change. Ends when the window is closed.
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Form1Description.h"
#include "platform/BeatClock.h"
#include "platform/Colour.h"

namespace {

using ringwave::Pixel;

// The picture is square, so the paint box's width serves as its height and its row length too.
constexpr int ImageSide = ringwave::PaintBox1Description.Width;
constexpr int SquareLeft = 200;
constexpr int SquareTop = 200;
constexpr int SquareSide = 25;

// xcb hands out replies, errors and events as malloc'ed memory that the caller must free.
struct FreeWithFree {
  void operator()(void* memory) const { std::free(memory); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeWithFree>;

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Waits for the server's answer. The 0 asks it to create the atom if it does not exist yet; a
// failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Moves the deadline on by whole periods until it lies in the future, so missed beats are dropped
// and the rhythm keeps its phase: called 1.3 periods after the old deadline, it arms the one 2
// periods after it. The interval stays zero, so the timer fires once and must be armed again for
// each beat.
void ArmAfter(int timer, std::int64_t& deadlineNs) {
  const std::int64_t now = NowNs();
  deadlineNs += ringwave::BeatClock::PeriodNs;
  while (deadlineNs <= now) deadlineNs += ringwave::BeatClock::PeriodNs;
  itimerspec setting{};
  setting.it_value.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000);
  setting.it_value.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000);
  timerfd_settime(timer, TFD_TIMER_ABSTIME, &setting, nullptr);
}

int Fail(const char* what) {
  std::cerr << "ringwave_xcb_limit: " << what << '\n';
  return 1;
}

}  // namespace

int main() {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection) != 0) return Fail("cannot open the display");
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const xcb_screen_t* screen = screens.data;

  const int id = shmget(IPC_PRIVATE, sizeof(Pixel) * ImageSide * ImageSide, IPC_CREAT | 0600);
  if (id < 0) return Fail("no shared memory");
  auto* pixels = static_cast<Pixel*>(shmat(id, nullptr, 0));
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  // The checked request waits for the server's verdict, so the server has attached, or refused,
  // before the segment is marked for removal below. The last argument makes the server's mapping
  // read-only.
  const XcbReply<xcb_generic_error_t> attachError(xcb_request_check(
      connection, xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 1)));
  // The segment goes away once the last process detaches, however this one ends. Doing it before
  // the error test covers the failure path as well.
  shmctl(id, IPC_RMID, nullptr);
  if (attachError != nullptr) return Fail("the server cannot share memory");
  const Pixel face = ringwave::PixelOf(ringwave::DefaultWindowColour);
  for (int i = 0; i < ImageSide * ImageSide; ++i) pixels[i] = face;

  const xcb_window_t window = xcb_generate_id(connection);
  // The values must follow the order of the mask's bits: the background pixel comes before the
  // event mask.
  const std::uint32_t values[] = {face, XCB_EVENT_MASK_EXPOSURE};
  const auto& form = ringwave::Form1Description;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                    static_cast<std::int16_t>(form.Left), static_cast<std::int16_t>(form.Top),
                    static_cast<std::uint16_t>(form.ClientWidth),
                    static_cast<std::uint16_t>(form.ClientHeight), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const auto pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_PID"),
                      XCB_ATOM_CARDINAL, 32, 1, &pid);
  // Announcing WM_DELETE_WINDOW makes the window manager send a client message on close, which the
  // loop answers, rather than cut the connection.
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1,
                      &deleteWindow);
  const xcb_gcontext_t context = xcb_generate_id(connection);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  xcb_map_window(connection, window);
  xcb_flush(connection);

  // Source and target share the same coordinates, as the picture sits at the window's origin. The
  // 0 before the segment asks for no completion event; readMarker's reply tells when the server
  // has read the pixels.
  const auto put = [&](int left, int top, int side) {
    xcb_shm_put_image(connection, window, context, ImageSide, ImageSide,
                      static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                      static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side),
                      static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), 24,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
  };
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  std::int64_t deadlineNs = NowNs();
  ArmAfter(timer, deadlineNs);
  // The request sent right after a beat's put. The server handles a connection's requests in
  // order, so its reply means that the put is done. Empty until the first beat.
  std::optional<xcb_get_input_focus_cookie_t> readMarker;
  bool white = false;
  pollfd waits[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {timer, POLLIN, 0}};
  for (;;) {
    // Drained before each poll, because waiting for a reply can move events from the socket into
    // xcb's own queue, where poll does not see them.
    while (auto* event = xcb_poll_for_event(connection)) {
      const XcbReply<xcb_generic_event_t> owned(event);
      // The top bit marks events sent by another client, as the window manager's close message is,
      // so it is masked off before comparing.
      const auto type = event->response_type & 0x7F;
      if (type == XCB_EXPOSE) {
        put(0, 0, ImageSide);
        xcb_flush(connection);
      } else if (type == XCB_CLIENT_MESSAGE &&
                 reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] ==
                     deleteWindow) {
        xcb_disconnect(connection);
        return 0;
      }
    }
    // A null event means either an empty queue or a broken connection; this tells them apart.
    if (xcb_connection_has_error(connection) != 0) return Fail("the display was lost");
    poll(waits, 2, -1);
    if ((waits[1].revents & POLLIN) == 0) continue;
    std::uint64_t expirations = 0;
    // Reading resets the timer's readiness. The descriptor does not block, so a read with nothing
    // to fetch goes back to the loop. The count is not used, as ArmAfter drops missed beats.
    if (read(timer, &expirations, sizeof expirations) < 0) continue;
    // The server reads straight from the shared pixels, so changing them before the last put is
    // done could show a mix of two beats. This wait also limits the rate to what the server keeps
    // up with.
    if (readMarker) {
      const XcbReply<xcb_get_input_focus_reply_t> read(
          xcb_get_input_focus_reply(connection, *readMarker, nullptr));
    }
    white = !white;
    for (int y = SquareTop; y < SquareTop + SquareSide; ++y) {
      std::fill(pixels + y * ImageSide + SquareLeft,
                pixels + y * ImageSide + SquareLeft + SquareSide, white ? 0xFFFFFFu : 0u);
    }
    put(SquareLeft, SquareTop, SquareSide);
    readMarker = xcb_get_input_focus(connection);
    xcb_flush(connection);
    ArmAfter(timer, deadlineNs);
  }
}
