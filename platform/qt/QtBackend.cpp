#include "platform/qt/QtBackend.h"

#include <QtGui/qguiapplication_platform.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QApplication>
#include <QBackingStore>
#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <ctime>
#include <iostream>
#include <map>
#include <stdexcept>

#include "platform/qt/StartupErrors.h"
#include "platform/qt/X11SharedImage.h"

namespace ringwave {

namespace {

// Shows a canvas's picture. On X11 the canvas's pixels move into memory that the X server reads
// itself, and the paint box puts what changed straight into a window of its own. Elsewhere, or
// when the server cannot share memory, Qt's backing store takes a copy of what changed.
class PaintBoxWidget final : public QWidget {
 public:
  PaintBoxWidget(TCanvas& canvas, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    ShareWithTheServer(canvas);
    image_ = QImage(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                    canvas.Height(), canvas.Width() * static_cast<int>(sizeof(Pixel)),
                    QImage::Format_RGB32);
  }

  // Qt paints nothing of this widget while the server reads its picture directly.
  QPaintEngine* paintEngine() const override {
    return shared_ != nullptr ? nullptr : QWidget::paintEngine();
  }

  // Adds to what is still waiting to be painted. Qt is asked for the bounding box alone, so that
  // it always holds one rectangle: a region of several would reach the X server as several images,
  // and a frame could show half a beat.
  void Invalidate(const Damage& damage) {
    // The server puts the bounding box from shared memory and has no use for the blocks.
    if (shared_ != nullptr)
      pending_.Add(damage.Bounds());
    else
      pending_.Add(damage);
    update(WidgetArea(pending_.Bounds()));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (shared_ != nullptr && redirected(nullptr) == nullptr) {
      if (devicePixelRatioF() == 1) {
        // One put of the bounding box, so a region of several rectangles is one frame too.
        const QRect area = event->rect();
        shared_->Put({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        pending_.Clear();
        return;
      }
      // Moved to a scaled screen: the backing store scales the picture from now on.
      shared_ = nullptr;
      setAttribute(Qt::WA_PaintOnScreen, false);
      update();
      return;
    }
    QPainter painter(this);
    // A grab paints into a pixmap of its own, which shows nothing of an earlier paint.
    QBackingStore* store = backingStore();
    const bool intoWindow = store != nullptr && redirected(nullptr) == store->paintDevice();
    const qreal ratio = devicePixelRatioF();
    const qreal wholeRatio = WholeRatio(ratio);
    // Outside the changed blocks the window already shows the canvas, unless Qt has lost its
    // copy: it then asks for the whole paint box, which a bounding box of all of it cannot tell
    // apart from an update of ours.
    const bool blocksOnly = intoWindow && wholeRatio == ratio &&
                            event->region() == QRegion(ToQRect(pending_.Bounds())) &&
                            event->rect() != rect();
    if (blocksOnly) {
      for (const PixelRect& block : pending_.Blocks()) {
        const QRect area = ToQRect(block);
        painter.drawImage(area, image_, area);
      }
    } else if (wholeRatio == ratio) {
      painter.drawImage(event->rect(), image_, event->rect());
    } else {
      // A fractional ratio would make board pixels unevenly sized: paint whole blocks of device
      // pixels and leave the remaining strip in the window's background.
      painter.scale(1 / ratio, 1 / ratio);
      const QRect board(0, 0, static_cast<int>(image_.width() * wholeRatio),
                        static_cast<int>(image_.height() * wholeRatio));
      painter.fillRect(QRect(QPoint(0, 0), size() * ratio), palette().window());
      painter.drawImage(board, image_);
    }
    if (intoWindow) pending_.Clear();
  }

 private:
  static qreal WholeRatio(qreal ratio) { return std::max<qreal>(1, std::floor(ratio)); }

  static QRect ToQRect(const PixelRect& area) {
    return {area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top};
  }

  // At a fractional ratio a canvas pixel is a block of WholeRatio device pixels, which is not one
  // pixel of the widget's own coordinates: map the area, rounding outward, with a pixel to spare
  // for Qt's own rounding of the fractional clip.
  QRect WidgetArea(const PixelRect& canvasArea) const {
    const qreal ratio = devicePixelRatioF();
    const qreal scale = WholeRatio(ratio) / ratio;
    if (scale == 1) return ToQRect(canvasArea);
    return QRectF(canvasArea.Left * scale, canvasArea.Top * scale,
                  (canvasArea.Right - canvasArea.Left) * scale,
                  (canvasArea.Bottom - canvasArea.Top) * scale)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
  }

  // Scaled screens need the backing store, which scales by whole numbers; so does the user who
  // turned off shared memory for Qt with QT_XCB_NO_MITSHM.
  void ShareWithTheServer(TCanvas& canvas) {
    // The offscreen platform has an X11 interface too, with no connection.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || qApp->devicePixelRatio() != 1 ||
        qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
      return;
    setAttribute(Qt::WA_NativeWindow);
    auto image = X11SharedImage::ForWindow(x11->connection(), static_cast<xcb_window_t>(winId()),
                                           canvas.Width(), canvas.Height());
    if (image == nullptr) return;
    canvas.MovePixelsInto(X11SharedImage::StoreFor(image));
    shared_ = std::move(image);
    setAttribute(Qt::WA_PaintOnScreen);
  }

  // Holds the canvas's pixels while the widget lives, even if the canvas goes first.
  std::shared_ptr<X11SharedImage> shared_;
  QImage image_;
  // Drawn on the canvas since the window was last painted from it.
  Damage pending_;
};

// Title bars and task bars show a window's icon at 16 to 64 pixels and task switchers at up to
// 128. The 256 pixel size, three quarters of all the icon's pixels, would only add to the memory
// that the window's icon holds; launchers take it from the installed icon theme.
constexpr int LargestWindowIcon = 128;

// The program icon: the pattern itself, rendered at build time in every size the window system
// may ask for and embedded as resources. A binary built without them has the stock icon.
void SetProgramIcon() {
  QIcon icon;
  QDirIterator icons(":/icons", {"ringwave.png"}, QDir::Files, QDirIterator::Subdirectories);
  while (icons.hasNext()) {
    const QString file = icons.next();
    if (QImageReader(file).size().width() <= LargestWindowIcon) icon.addFile(file);
  }
  QApplication::setWindowIcon(icon);
}

// The form's window. Decoding every size of the icon and sending it to the window system takes a
// tenth of the start-up, so it waits until the window has painted once.
class FormWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (!iconPending_) return;
    iconPending_ = false;
    QTimer::singleShot(0, SetProgramIcon);
  }

 private:
  bool iconPending_ = true;
};

// Qt's own messages, such as the one for a lost display, begin with the program's name as ours do.
// QT_MESSAGE_PATTERN still overrides it.
struct QtMessagesNamed {
  QtMessagesNamed() {
    qSetMessagePattern("ringwave: %{if-category}%{category}: %{endif}%{message}");
  }
};

std::int64_t MonotonicNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

struct QtBackend::State final : ClockSource {
  State(int& argc, char** argv) : application(argc, argv) {
    platformStart.Started();
    timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd < 0) throw std::runtime_error("no timer available (timerfd_create failed)");
    notifier = std::make_unique<QSocketNotifier>(timerFd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
      std::uint64_t expirations = 0;
      if (read(timerFd, &expirations, sizeof expirations) < 0) return;
      if (clock != nullptr) clock->Wake();
    });
  }

  ~State() override {
    notifier.reset();
    close(timerFd);
  }

  std::int64_t NowNs() const override { return MonotonicNowNs(); }

  void WakeAt(BeatClock& beatClock, std::optional<std::int64_t> deadlineNs) override {
    clock = &beatClock;
    itimerspec setting{};  // all zero disarms
    if (deadlineNs) {
      setting.it_value.tv_sec = static_cast<time_t>(*deadlineNs / 1'000'000'000);
      setting.it_value.tv_nsec = static_cast<long>(*deadlineNs % 1'000'000'000);
    }
    timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &setting, nullptr);
  }

  QtMessagesNamed messagesNamed;  // before the application, which may already report
  PlatformStartWatch platformStart;
  QApplication application;
  int timerFd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  BeatClock* clock = nullptr;
  std::unique_ptr<QWidget> window;
  std::map<const TComponent*, QWidget*> widgets;  // owned by window
};

QtBackend::QtBackend(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv)) {}

QtBackend::~QtBackend() = default;

ClockSource& QtBackend::Clock() {
  return *state_;
}

TColor QtBackend::WindowColour() const {
  const QColor colour = QApplication::palette().color(QPalette::Window);
  return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void QtBackend::Show(TForm& form) {
  // One window at a time: a form shown before is replaced with its widgets.
  state_->widgets.clear();
  auto window = std::make_unique<FormWindow>();
  window->setWindowTitle(QString::fromStdString(form.Caption));
  window->setGeometry(form.Left, form.Top, form.ClientWidth, form.ClientHeight);
  QPushButton* firstInTabOrder = nullptr;
  std::int32_t firstTabOrder = 0;
  for (const auto& component : form.Components()) {
    if (auto* button = dynamic_cast<TButton*>(component.get())) {
      auto* widget = new QPushButton(QString::fromStdString(button->Caption), window.get());
      widget->setGeometry(button->Left, button->Top, button->Width, button->Height);
      // Enter presses a focused button, as Space does.
      widget->setAutoDefault(true);
      QObject::connect(widget, &QPushButton::clicked, [button] { button->Click(); });
      if (firstInTabOrder == nullptr || button->TabOrder < firstTabOrder) {
        firstInTabOrder = widget;
        firstTabOrder = button->TabOrder;
      }
      state_->widgets[component.get()] = widget;
    } else if (auto* box = dynamic_cast<TPaintBox*>(component.get())) {
      auto* widget = new PaintBoxWidget(box->Canvas, window.get());
      widget->setGeometry(box->Left, box->Top, box->Width, box->Height);
      state_->widgets[component.get()] = widget;
    }
  }
  if (firstInTabOrder != nullptr) firstInTabOrder->setFocus();
  window->show();
  state_->window = std::move(window);
}

void QtBackend::RunLoop() {
  QApplication::exec();
}

void QtBackend::Quit() {
  QApplication::quit();
}

void QtBackend::Repaint(TPaintBox& box, const Damage& damage) {
  const auto found = state_->widgets.find(&box);
  if (found == state_->widgets.end()) return;  // not shown yet: the first paint shows it all
  static_cast<PaintBoxWidget*>(found->second)->Invalidate(damage);
}

void QtBackend::ReportError(std::string_view message) {
  std::cerr << "ringwave: " << message << '\n';
  auto* dialog =
      new QMessageBox(QMessageBox::Critical, QApplication::applicationName(),
                      QString::fromUtf8(message.data(), static_cast<int>(message.size())),
                      QMessageBox::Ok, state_->window.get());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(false);
  dialog->show();
}

QWidget* QtBackend::NativeWidget(const TComponent& component) const {
  const auto found = state_->widgets.find(&component);
  return found == state_->widgets.end() ? nullptr : found->second;
}

QWidget* QtBackend::NativeWindow() const {
  return state_->window.get();
}

}  // namespace ringwave
