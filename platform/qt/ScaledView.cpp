// SPDX-License-Identifier: MIT
#include "platform/qt/ScaledView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <span>

namespace ringwave::qt {

bool ScaledView::Serves(qreal ratio) const {
  return !IsWholeRatio(ratio);
}

// The device pixels Qt gives the paint box: its rectangle in the window, mapped as Qt maps a
// widget's region to the window's buffer for painting and for the flush to the screen, each edge
// to the nearest device pixel.
DeviceScale ScaledView::ScaleNow() const {
  const qreal ratio = widget_.devicePixelRatioF();
  const QRect inWindow(widget_.mapTo(widget_.window(), QPoint(0, 0)), widget_.size());
  const QSize device =
      QTransform::fromScale(ratio, ratio).map(QRegion(inWindow)).boundingRect().size();
  return DeviceScale::Of(canvas_, device.width(), device.height());
}

// Qt asks for widget pixels, and maps a widget rectangle to device pixels by rounding each edge to
// the nearest: a rectangle rounded outward from the changed device pixels covers all of them.
QRegion ScaledView::Invalidate(const Damage& damage, qreal ratio) {
  pending_.Add(damage);
  const PixelRect device = ScaleNow().DeviceArea(pending_.Bounds());
  return QRectF(device.Left / ratio, device.Top / ratio, (device.Right - device.Left) / ratio,
                (device.Bottom - device.Top) / ratio)
      .toAlignedRect();
}

void ScaledView::Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice*) {
  const DeviceScale scale = ScaleNow();
  if (picture_.width() != scale.DeviceWidth() || picture_.height() != scale.DeviceHeight()) {
    // A new size (first shown, or on a screen of another ratio): all of the picture again, and
    // all of the paint box repainted with it.
    picture_ = QImage(scale.DeviceWidth(), scale.DeviceHeight(), QImage::Format_RGB32);
    pending_.Add({0, 0, canvas_.Width(), canvas_.Height()});
    if (event.rect() != widget.rect()) widget.update();
  }
  const std::span<Pixel> pixels(reinterpret_cast<Pixel*>(picture_.bits()),
                                static_cast<std::size_t>(picture_.sizeInBytes()) / sizeof(Pixel));
  const auto rowLength =
      static_cast<std::int32_t>(static_cast<std::size_t>(picture_.bytesPerLine()) / sizeof(Pixel));
  for (const PixelRect& block : pending_.Blocks()) {
    CopyScaled(canvas_, block, scale, pixels, rowLength);
  }
  pending_.Clear();
  // In device pixels, one to one: Qt copies the picture and clips it to the event's region.
  QPainter painter(&widget);
  const qreal ratio = widget.devicePixelRatioF();
  painter.scale(1 / ratio, 1 / ratio);
  painter.drawImage(QPoint(0, 0), picture_);
}

}  // namespace ringwave::qt
