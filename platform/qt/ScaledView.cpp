// SPDX-License-Identifier: MIT
#include "platform/qt/ScaledView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/PictureScale.h"

namespace ringwave {

bool ScaledView::Serves(qreal ratio) const {
  return WholePictureScale(ratio) != ratio;
}

// A canvas pixel is a block of PictureScale device pixels, which is not one pixel of the widget's
// own coordinates: map the area, rounding outward, with a pixel to spare for Qt's own rounding of
// the fractional clip.
QRegion ScaledView::Invalidate(const Damage& damage, qreal ratio) {
  const PixelRect& area = damage.Bounds();
  const qreal scale = WholePictureScale(ratio) / ratio;
  return QRectF(area.Left * scale, area.Top * scale, (area.Right - area.Left) * scale,
                (area.Bottom - area.Top) * scale)
      .toAlignedRect()
      .adjusted(-1, -1, 1, 1);
}

void ScaledView::Paint(QWidget& widget, const QPaintEvent&, const QPaintDevice*) {
  QPainter painter(&widget);
  const qreal ratio = widget.devicePixelRatioF();
  const qreal wholeRatio = WholePictureScale(ratio);
  const QImage image = ImageOf(canvas_);
  painter.scale(1 / ratio, 1 / ratio);
  const QRect board(0, 0, static_cast<int>(image.width() * wholeRatio),
                    static_cast<int>(image.height() * wholeRatio));
  painter.fillRect(QRect(QPoint(0, 0), widget.size() * ratio), widget.palette().window());
  painter.drawImage(board, image);
}

}  // namespace ringwave
