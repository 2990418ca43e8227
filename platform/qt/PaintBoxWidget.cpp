// SPDX-License-Identifier: MIT
#include "platform/qt/PaintBoxWidget.h"

#include <QGuiApplication>
#include <QPaintEvent>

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
  view_ = X11SharedMemoryViewFor(*this, canvas_);
  if (view_ == nullptr) view_ = WaylandShmViewFor(canvas_, *this);
  if (view_ == nullptr) view_ = QtPainterViewFor(canvas_, *this);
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
  view_->Paint(*this, *event, redirected(nullptr));
}

}  // namespace ringwave::qt
