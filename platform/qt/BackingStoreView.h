// SPDX-License-Identifier: MIT
#pragma once

#include "platform/qt/CanvasView.h"

namespace ringwave::qt {

// What a beat asks Qt to repaint.
enum class RepaintShape {
  // The bounding box of the changed blocks, where Qt would show each rectangle of a region as a
  // picture of its own (X11 puts one image per rectangle).
  BoundingBox,
  // The changed blocks themselves, where the window system takes a whole region as one frame
  // (a Wayland commit carries one buffer with all of its damage).
  Blocks,
};

// Draws the canvas into Qt's backing store with QPainter at a whole device pixel ratio. Where the
// backing store keeps what was painted into it, only the blocks that changed are copied.
class BackingStoreView final : public CanvasView {
 public:
  BackingStoreView(const TCanvas& canvas, RepaintShape shape) : canvas_(canvas), shape_(shape) {}

  bool Serves(qreal ratio) const override;
  QRegion Invalidate(const Damage& damage, qreal ratio) override;
  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override;

 private:
  const TCanvas& canvas_;
  RepaintShape shape_;
  // Drawn on the canvas since the window was last painted from it.
  Damage pending_;
  // The backing store's buffer that the last paint into the window went to.
  const uchar* lastBuffer_ = nullptr;
};

}  // namespace ringwave::qt
