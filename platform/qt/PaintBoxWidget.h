// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <memory>

#include "platform/Controls.h"
#include "platform/qt/CanvasView.h"

namespace ringwave::qt {

// A paint box on the screen. It shows its canvas through one CanvasView, picked for the window
// system and the device pixel ratio, and asks for one repaint a beat of what changed. The paint
// box must outlive the widget: the backend destroys a form's widgets before the form.
//
// To assistive technology it is an animation (Accessibility.h) with the paint box's name, and
// its description says what the picture shows. The widget keeps both texts itself.
class PaintBoxWidget final : public QWidget {
 public:
  PaintBoxWidget(TPaintBox& box, QWidget* parent);

  // The picture's state has changed: the description follows, and Qt tells assistive technology
  // if any listens.
  void Describe(const TPaintBox& box);

  // Adds what the canvas's latest handler changed to what waits to be painted.
  void Invalidate(const Damage& damage);

  // Qt paints nothing of this widget while the window system reads its picture directly.
  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintBeforeX11View(const QPaintEvent& event);

  TCanvas& canvas_;
  std::unique_ptr<CanvasView> view_;
  // On X11 the shared-memory view (X11SharedMemoryView.h) takes over after the first paint.
  bool x11ViewDue_ = false;
};

}  // namespace ringwave::qt
