// SPDX-License-Identifier: MIT
#include "platform/qt/X11SharedMemoryView.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/qt/X11SharedImage.h"

namespace ringwave::qt {

namespace {

class X11SharedMemoryView final : public CanvasView {
 public:
  X11SharedMemoryView(const TCanvas& canvas, std::shared_ptr<X11SharedImage> image)
      : canvas_(canvas), image_(std::move(image)) {}

  bool Serves(qreal ratio) const override { return ratio == 1; }

  // The server puts the bounding box from shared memory and has no use for the blocks.
  QRegion Invalidate(const Damage& damage, qreal) override {
    pending_ = pending_.United(damage.Bounds());
    return ToQRect(pending_);
  }

  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override {
    if (target != nullptr) {
      // A grab paints into a pixmap of its own, through Qt.
      QPainter painter(&widget);
      painter.drawImage(event.rect(), ImageOf(canvas_), event.rect());
      return;
    }
    // One put of the bounding box, so a region of several rectangles is one frame too.
    const QRect area = event.rect();
    image_->Put({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    pending_ = {};
  }

 private:
  const TCanvas& canvas_;
  // Holds the canvas's pixels while the view lives, even if the canvas goes first.
  std::shared_ptr<X11SharedImage> image_;
  PixelRect pending_;
};

}  // namespace

std::unique_ptr<CanvasView> X11SharedMemoryViewFor(QWidget& widget, TCanvas& canvas) {
  // The offscreen platform has an X11 interface too, with no connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr || qGuiApp->devicePixelRatio() != 1 ||
      qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
    return nullptr;
  widget.setAttribute(Qt::WA_NativeWindow);
  auto image =
      X11SharedImage::ForWindow(x11->connection(), static_cast<xcb_window_t>(widget.winId()),
                                canvas.Width(), canvas.Height());
  if (image == nullptr) return nullptr;
  canvas.MovePixelsInto(X11SharedImage::StoreFor(image));
  widget.setAttribute(Qt::WA_PaintOnScreen);
  return std::make_unique<X11SharedMemoryView>(canvas, std::move(image));
}

}  // namespace ringwave::qt
