// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/CanvasView.h"

namespace ringwave {

// Shows the canvas at a fractional device pixel ratio, such as QT_SCALE_FACTOR 1.5 gives: each
// canvas pixel becomes a block of the ratio rounded down, so every board pixel stays a crisp
// square, and the strip this leaves at the right and bottom shows the window's background.
class ScaledView final : public CanvasView {
 public:
  explicit ScaledView(const TCanvas& canvas) : canvas_(canvas) {}

  bool Serves(qreal ratio) const override;
  QRegion Invalidate(const Damage& damage, qreal ratio) override;
  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override;

 private:
  const TCanvas& canvas_;
};

}  // namespace ringwave
