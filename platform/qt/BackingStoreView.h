#pragma once

#include "platform/qt/CanvasView.h"

namespace ringwave {

// Draws the canvas into Qt's backing store with QPainter at a whole device pixel ratio. Where the
// backing store keeps what was painted into it, only the blocks that changed are copied.
class BackingStoreView final : public CanvasView {
 public:
  explicit BackingStoreView(const TCanvas& canvas) : canvas_(canvas) {}

  bool Serves(qreal ratio) const override;
  QRect Invalidate(const Damage& damage, qreal ratio) override;
  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override;

 private:
  const TCanvas& canvas_;
  // Drawn on the canvas since the window was last painted from it.
  Damage pending_;
  // The backing store's buffer that the last paint into the window went to.
  const uchar* lastBuffer_ = nullptr;
};

}  // namespace ringwave
