// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <memory>

#include "platform/qt/CanvasView.h"

namespace ringwave {

// A paint box on the screen. It shows its canvas through one CanvasView, picked for the window
// system and the device pixel ratio, and asks for one repaint a beat of what changed. The canvas
// must outlive the widget: the backend destroys a form's widgets before the form.
class PaintBoxWidget final : public QWidget {
 public:
  PaintBoxWidget(TCanvas& canvas, QWidget* parent);

  // Adds what the canvas's latest handler changed to what waits to be painted.
  void Invalidate(const Damage& damage);

  // Qt paints nothing of this widget while the window system reads its picture directly.
  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TCanvas& canvas_;
  std::unique_ptr<CanvasView> view_;
};

}  // namespace ringwave
