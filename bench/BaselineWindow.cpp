// SPDX-License-Identifier: MIT
#include "bench/BaselineWindow.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdint>
#include <ctime>
#include <iostream>

#include "app/Form1Description.h"
#include "platform/BeatClock.h"
#include "platform/qt/WaylandTeardown.h"

namespace ringwave::bench {

namespace {

// Shows a window with an image and a button, and changes one square of the image at a steady beat
// until the window is closed. Each expiry of the kernel timer wakes the Qt event loop, which flips
// the square in a memory image, asks for a repaint of the chosen area and sets the next deadline.
// The paint event then copies the part to be repainted from the image to the widget.
constexpr int ImageSide = PaintBox1Description.Width;
constexpr QRect ChangingSquare(200, 200, 25, 25);

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

class ImageWidget final : public QWidget {
 public:
  ImageWidget(RepaintArea area, QWidget* parent)
      : QWidget(parent), area_(area), image_(ImageSide, ImageSide, QImage::Format_RGB32) {
    image_.fill(palette().color(QPalette::Window));
    // Qt then skips clearing the background before a paint, which works because the image covers
    // the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, ImageSide, ImageSide);
  }

  void Beat() {
    white_ = !white_;
    QPainter(&image_).fillRect(ChangingSquare, white_ ? Qt::white : Qt::black);
    // Only queues a repaint; paintEvent copies the area later, from the event loop.
    update(area_ == RepaintArea::OneSquare ? ChangingSquare : rect());
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter(this).drawImage(event->rect(), image_, event->rect());
  }

 private:
  RepaintArea area_;
  QImage image_;
  bool white_ = false;
};

// Beats on a grid of absolute deadlines; a late wake-up skips to the next deadline still ahead.
class BeatTimer {
 public:
  explicit BeatTimer(ImageWidget& widget)
      : descriptor_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
        notifier_(descriptor_, QSocketNotifier::Read),
        deadlineNs_(NowNs()) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this, &widget] {
      std::uint64_t expirations = 0;
      // Reading clears the expiry; left unread, it would keep the descriptor readable and the
      // notifier firing.
      if (read(descriptor_, &expirations, sizeof expirations) < 0) return;
      widget.Beat();
      Arm();
    });
    Arm();
  }
  ~BeatTimer() { close(descriptor_); }
  BeatTimer(const BeatTimer&) = delete;
  BeatTimer& operator=(const BeatTimer&) = delete;

 private:
  void Arm() {
    const auto now = NowNs();
    // Counts from the previous deadline, not from now, so a late beat does not shift the grid.
    deadlineNs_ += BeatClock::PeriodNs;
    while (deadlineNs_ <= now) deadlineNs_ += BeatClock::PeriodNs;
    // The interval stays zero, so the timer fires once and each beat must arm it again.
    itimerspec setting{};
    setting.it_value.tv_sec = static_cast<time_t>(deadlineNs_ / 1'000'000'000);
    setting.it_value.tv_nsec = static_cast<long>(deadlineNs_ % 1'000'000'000);
    timerfd_settime(descriptor_, TFD_TIMER_ABSTIME, &setting, nullptr);
  }

  int descriptor_;
  QSocketNotifier notifier_;
  std::int64_t deadlineNs_;
};

}  // namespace

int RunBaseline(int argc, char** argv, RepaintArea area) {
  QApplication application(argc, argv);
  int exitCode = 0;
  {
    QWidget window;
    window.setWindowTitle(area == RepaintArea::OneSquare ? "Floor" : "Full repaint");
    window.setGeometry(Form1Description.Left, Form1Description.Top, Form1Description.ClientWidth,
                       Form1Description.ClientHeight);
    // Declared after its parent, so it is destroyed first and the window does not try to delete a
    // stack object.
    ImageWidget image(area, &window);
    QPushButton button("Button1", &window);
    button.setGeometry(Button1Description.Left, Button1Description.Top, Button1Description.Width,
                       Button1Description.Height);
    button.setFocus();
    window.show();
    BeatTimer timer(image);
    exitCode = QApplication::exec();
  }
  // Ends as ringwave does, so that a close on Wayland measures no hang of Qt's.
  qt::LeaveBeforeWaylandTeardown(exitCode);
  return exitCode;
}

}  // namespace ringwave::bench
