// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include "platform/ScaledPicture.h"
#include "platform/qt/CanvasView.h"

namespace ringwave::qt {

// Shows the canvas at a device pixel ratio that is not a whole number, such as QT_SCALE_FACTOR
// 1.5 gives, or one below 1: the picture fills every device pixel of the paint box by the one
// scaling rule (ScaledPicture.h), in an image of the paint box's device size that Qt copies pixel
// for pixel, so no sampling of Qt's own decides a pixel and nothing is ever smoothed.
class ScaledView final : public CanvasView {
 public:
  ScaledView(const TCanvas& canvas, const QWidget& widget) : canvas_(canvas), widget_(widget) {}

  bool Serves(qreal ratio) const override;
  QRegion Invalidate(const Damage& damage, qreal ratio) override;
  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override;

 private:
  DeviceScale ScaleNow() const;

  const TCanvas& canvas_;
  const QWidget& widget_;
  // The picture at the paint box's device size when it was last painted.
  QImage picture_;
  // Drawn on the canvas since then.
  Damage pending_;
};

}  // namespace ringwave::qt
