// SPDX-License-Identifier: MIT
#include "platform/qt/X11SharedMemoryView.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ScaledPicture.h"
#include "platform/qt/X11SharedImage.h"

// Last: its macros would rename Qt's words.
#include <X11/Xlib.h>

namespace ringwave::qt {

namespace {

// The canvas's own pixels are the shared image: at a ratio of one the server puts what changed
// straight from them. Until the canvas is first drawn on, its picture is all one colour, which the
// server fills in itself. The pixels move into the image once the paint box has painted (or at the
// first change, if that comes first), so writing the whole image, a page fault for every 4 KiB of
// it, comes after start-up.
class X11SharedMemoryView final : public CanvasView {
 public:
  X11SharedMemoryView(TCanvas& canvas, std::shared_ptr<X11SharedImage> image)
      : canvas_(canvas), image_(std::move(image)), store_(X11SharedImage::StoreFor(image_)) {
    if (canvas.IsDrawnOn()) MovePixels();
    afterFirstPaint_.setSingleShot(true);
    QObject::connect(&afterFirstPaint_, &QTimer::timeout, [this] { MovePixels(); });
  }

  bool Serves(qreal ratio) const override { return ratio == 1; }

  // The beat's put goes to the server from here: through a paint event, each beat would also
  // cost Qt a posted event, a wake-up of its loop and a pass of its repaint manager. One put of
  // the bounding box, clipped to the blocks, so the server copies only them and shows them as one
  // frame. On a screen of another ratio, Qt's paint brings in the view that serves it.
  QRegion Invalidate(const Damage& damage, qreal ratio) override {
    if (!Serves(ratio)) return ToQRect(damage.Bounds());
    MovePixels();
    image_->Put(damage.Bounds(), damage.Blocks());
    return {};
  }

  // Qt's own paints: exposures, and grabs into a pixmap of their own.
  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override {
    if (target != nullptr) {
      QPainter painter(&widget);
      painter.drawImage(event.rect(), ImageOf(canvas_), event.rect());
      return;
    }
    // One put of the bounding box, so a region of several rectangles is one frame too.
    const QRect area = event.rect();
    const PixelRect box{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    if (store_ != nullptr && !canvas_.IsDrawnOn()) {
      image_->Fill(box, canvas_.PixelAt(0, 0));
      afterFirstPaint_.start(0);
      return;
    }
    MovePixels();
    image_->Put(box);
  }

 private:
  void MovePixels() {
    if (store_ != nullptr) canvas_.MovePixelsInto(std::move(store_));
  }

  TCanvas& canvas_;
  // Holds the canvas's pixels while the view lives, even if the canvas goes first.
  std::shared_ptr<X11SharedImage> image_;
  // The store the canvas's pixels move into, until they have.
  std::unique_ptr<PixelStore> store_;
  // Goes with the view, so a move still waiting never reaches a view or canvas that has gone.
  QTimer afterFirstPaint_;
};

// The device pixels of the paint box's native window: Qt sizes a window of w x h at a ratio r as
// QSize(w, h) * r, each side rounded to the nearest.
QSize DeviceSizeOf(const QWidget& widget) {
  return widget.size() * widget.devicePixelRatioF();
}

// Widget pixels cover the device pixels from their edges times the ratio, rounded to the nearest.
PixelRect DeviceAreaOf(const QRect& widgetArea, qreal ratio, const QSize& device) {
  const auto edge = [&](int widgetEdge, int deviceSide) {
    return std::clamp(static_cast<std::int32_t>(std::lround(widgetEdge * ratio)), 0, deviceSide);
  };
  return {edge(widgetArea.left(), device.width()), edge(widgetArea.top(), device.height()),
          edge(widgetArea.right() + 1, device.width()),
          edge(widgetArea.bottom() + 1, device.height())};
}

// At any other ratio the picture is scaled by the scaling rule (ScaledPicture.h) into a shared
// image of the window's device size, only the device pixels of the blocks that changed, and the
// server puts their bounding box from it: no copy through Qt's backing store. The server reads
// the image when it gets to the put, so the next beat's pixels wait until it has.
class X11ScaledSharedMemoryView final : public CanvasView {
 public:
  X11ScaledSharedMemoryView(const TCanvas& canvas, const QWidget& widget, const X11Window& window,
                            std::shared_ptr<X11SharedImage> image, QSize device)
      : canvas_(canvas),
        widget_(widget),
        window_(window),
        scale_(DeviceScale::Of(canvas, device.width(), device.height())),
        image_(std::move(image)) {
    pending_.Add({0, 0, canvas.Width(), canvas.Height()});
  }

  // Any ratio, a new device size in an image of its own, while the server gives one.
  bool Serves(qreal) const override { return image_ != nullptr; }

  // The beat's put goes to the server from here, as at a ratio of one. Where the window's device
  // size is no longer the image's, Qt's paint makes an image of the new size first.
  QRegion Invalidate(const Damage& damage, qreal ratio) override {
    pending_.Add(damage);
    if (image_ != nullptr && widget_.size() * ratio == ImageSize()) {
      Show({});
      return {};
    }
    const PixelRect device = scale_.DeviceArea(pending_.Bounds());
    return QRectF(device.Left / ratio, device.Top / ratio, (device.Right - device.Left) / ratio,
                  (device.Bottom - device.Top) / ratio)
        .toAlignedRect();
  }

  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override {
    const QSize device = DeviceSizeOf(widget);
    const qreal ratio = widget.devicePixelRatioF();
    if (target != nullptr) {
      // A grab paints into a pixmap of its own, through Qt, all of the canvas as it stands, in
      // device pixels one to one.
      QImage picture(device, QImage::Format_RGB32);
      CopyScaled(canvas_, {0, 0, canvas_.Width(), canvas_.Height()},
                 DeviceScale::Of(canvas_, device.width(), device.height()),
                 {reinterpret_cast<Pixel*>(picture.bits()),
                  static_cast<std::size_t>(picture.sizeInBytes()) / sizeof(Pixel)},
                 picture.width());
      QPainter painter(&widget);
      painter.scale(1 / ratio, 1 / ratio);
      painter.drawImage(QPoint(0, 0), picture);
      return;
    }
    if (device != ImageSize()) {
      // On a screen of another ratio: all of the picture, in an image of the new size; where the
      // server gives none, the paint box asks for a paint by another view.
      image_.reset();
      image_ = X11SharedImage::ForWindow(window_, device.width(), device.height());
      if (image_ == nullptr) {
        widget.update();
        return;
      }
      scale_ = DeviceScale::Of(canvas_, device.width(), device.height());
      pending_.Add({0, 0, canvas_.Width(), canvas_.Height()});
      imageShowsPicture_ = false;
    }
    if (!canvas_.IsDrawnOn()) {
      // All one colour: the server fills it in, and the whole picture waits for the first change.
      image_->Fill(DeviceAreaOf(event.rect(), ratio, device), canvas_.PixelAt(0, 0));
      return;
    }
    // The whole picture, when new, is put at the first paint whatever area that paint is for.
    Show(DeviceAreaOf(event.rect(), ratio, device));
  }

 private:
  QSize ImageSize() const { return {scale_.DeviceWidth(), scale_.DeviceHeight()}; }

  // Scales what changed into the image once the server has read the last put, then puts it and
  // the device pixels the window system asked for in one request, so a beat is one frame; with
  // nothing asked for, the server copies only the device pixels that changed. A beat's blocks are
  // the boxes of what the board redrew, most of it as it was: once the image shows the picture,
  // only the pixels that differ from the copy of it are scaled; a new image takes all.
  void Show(const PixelRect& asked) {
    PixelRect changed;
    deviceBlocks_.clear();
    if (!pending_.IsEmpty()) {
      image_->WaitUntilRead();
      for (const PixelRect& block : pending_.Blocks()) {
        PixelRect written = scale_.DeviceArea(block);
        if (imageShowsPicture_) {
          written =
              UpdateScaled(canvas_, block, scale_, shown_, image_->Pixels(), scale_.DeviceWidth());
        } else {
          CopyScaled(canvas_, block, scale_, image_->Pixels(), scale_.DeviceWidth());
        }
        if (written.IsEmpty()) continue;
        deviceBlocks_.push_back(written);
        changed = changed.United(written);
      }
      pending_.Clear();
      if (!imageShowsPicture_) {
        // A new image took all of the picture.
        const std::span<const Pixel> picture = canvas_.Pixels();
        shown_.assign(picture.begin(), picture.end());
        imageShowsPicture_ = true;
      }
    }
    if (asked.IsEmpty()) {
      if (!deviceBlocks_.empty()) image_->Put(changed, deviceBlocks_);
      return;
    }
    image_->Put(changed.United(asked));
  }

  const TCanvas& canvas_;
  const QWidget& widget_;
  X11Window window_;
  DeviceScale scale_;
  std::shared_ptr<X11SharedImage> image_;
  // Drawn on the canvas since the window was last painted from it.
  Damage pending_;
  // Whether the image holds shown_ by the scaling rule; a new image holds nothing of it yet.
  bool imageShowsPicture_ = false;
  // The canvas's pixels as the image shows them.
  std::vector<Pixel> shown_;
  // The device pixels scaled at the latest put, kept so that a beat allocates
  // nothing.
  std::vector<PixelRect> deviceBlocks_;
};

}  // namespace

std::unique_ptr<CanvasView> X11SharedMemoryViewFor(QWidget& widget, TCanvas& canvas) {
  // The offscreen platform has an X11 interface too, with no connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr ||
      qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
    return nullptr;
  // Only the paint box needs a window of its own. By default Qt makes a native widget's siblings
  // native too, and Button1 would be a second X window, created, mapped and flushed on its own.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  widget.setAttribute(Qt::WA_NativeWindow);
  // Qt opens the display through Xlib where it has it; without, the name is the environment's.
  // DisplayString reads the name from the display's own record, so the program does not link
  // Xlib, which on Wayland would be mapped for nothing.
  const X11Window window{x11->connection(),
                         x11->display() != nullptr ? DisplayString(x11->display()) : nullptr,
                         static_cast<xcb_window_t>(widget.winId())};
  // The paint box is the canvas's size.
  const QSize device = QSize(canvas.Width(), canvas.Height()) * widget.devicePixelRatioF();
  auto image = X11SharedImage::ForWindow(window, device.width(), device.height());
  if (image == nullptr) return nullptr;
  std::unique_ptr<CanvasView> view;
  if (widget.devicePixelRatioF() == 1) {
    view = std::make_unique<X11SharedMemoryView>(canvas, std::move(image));
  } else {
    view = std::make_unique<X11ScaledSharedMemoryView>(canvas, widget, window, std::move(image),
                                                       device);
  }
  widget.setAttribute(Qt::WA_PaintOnScreen);
  return view;
}

}  // namespace ringwave::qt
