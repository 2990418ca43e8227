// SPDX-License-Identifier: MIT
#include "platform/qt/PaintBoxWidget.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "platform/qt/BackingStoreView.h"
#include "platform/qt/ScaledView.h"
#include "platform/qt/WaylandShmView.h"
#include "platform/qt/X11SharedMemoryView.h"

namespace ringwave::qt {

namespace {

// Qt's Wayland backing store attaches the buffer, marks each rectangle of the region as damaged
// and commits once, so the compositor shows the whole region in one frame; elsewhere a region of
// several rectangles may be shown one rectangle at a time.
RepaintShape ShapeForThisPlatform() {
  return QGuiApplication::platformName().startsWith("wayland") ? RepaintShape::Blocks
                                                               : RepaintShape::BoundingBox;
}

std::unique_ptr<CanvasView> QtPainterViewFor(const TCanvas& canvas, const QWidget& widget) {
  std::unique_ptr<CanvasView> view =
      std::make_unique<BackingStoreView>(canvas, ShapeForThisPlatform());
  if (!view->Serves(widget.devicePixelRatioF())) {
    view = std::make_unique<ScaledView>(canvas, widget);
  }
  return view;
}

}  // namespace

PaintBoxWidget::PaintBoxWidget(TPaintBox& box, QWidget* parent)
    : QWidget(parent), canvas_(box.Canvas) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QString::fromStdString(box.Name()));
  Describe(box);
  view_ = WaylandShmViewFor(canvas_, *this);
  if (view_ == nullptr) view_ = QtPainterViewFor(canvas_, *this);
  x11ViewDue_ = QGuiApplication::platformName() == "xcb";
}

QPaintEngine* PaintBoxWidget::paintEngine() const {
  return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void PaintBoxWidget::Describe(const TPaintBox& box) {
  const std::string_view text = box.AccessibleDescription();
  setAccessibleDescription(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PaintBoxWidget::Invalidate(const Damage& damage) {
  // A view that sent the change itself asks for nothing, and Qt is spared a region's clipping.
  const QRegion asked = view_->Invalidate(damage, devicePixelRatioF());
  if (!asked.isEmpty()) update(asked);
}

void PaintBoxWidget::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  if (!view_->Serves(ratio)) {
    // Moved to a screen of another ratio: the new view shows all of the paint box once. A widget
    // that painted on screen has no painter for this event and waits for that paint.
    const bool paintedOnScreen = testAttribute(Qt::WA_PaintOnScreen);
    view_ = QtPainterViewFor(canvas_, *this);
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
    if (paintedOnScreen) return;
  }
  if (x11ViewDue_) {
    PaintBeforeX11View(*event);
    return;
  }
  view_->Paint(*this, *event, redirected(nullptr));
}

// A window of its own and the shared memory cost round trips to the server and a paint of their
// own, which would all come before Form1's first frame: the paint box paints that frame with the
// form, into Qt's backing store, as any widget does. A canvas not yet drawn on is all one colour,
// so its pixels are not made for it. The window comes once the loop has sent the frame; Qt makes
// it with no background, so the screen goes on showing the frame until its first paint.
void PaintBoxWidget::PaintBeforeX11View(const QPaintEvent& event) {
  if (canvas_.IsDrawnOn()) {
    view_->Paint(*this, event, redirected(nullptr));
  } else {
    // Qt clips the painter to the device pixels of the paint's region, which a rectangle a pixel
    // wider on each side covers at any ratio.
    QPainter painter(this);
    painter.fillRect(event.rect().adjusted(-1, -1, 1, 1), QColor::fromRgb(canvas_.PixelAt(0, 0)));
  }
  x11ViewDue_ = false;
  QTimer::singleShot(0, this, [this] {
    if (auto view = X11SharedMemoryViewFor(*this, canvas_)) view_ = std::move(view);
  });
}

}  // namespace ringwave::qt
