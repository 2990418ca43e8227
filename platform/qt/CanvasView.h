// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cmath>

#include "platform/Canvas.h"

class QPaintDevice;
class QPaintEvent;
class QWidget;

namespace ringwave::qt {

// One way of getting a paint box's canvas onto the screen. The paint box keeps one at a time and
// changes to another when the device pixel ratio leaves the range the current one serves.
class CanvasView {
 public:
  virtual ~CanvasView() = default;

  // Whether this view shows the canvas correctly at the widget's device pixel ratio.
  virtual bool Serves(qreal ratio) const = 0;
  // Sends the change to the screen itself, or adds it to what waits for Qt's paint; returns the
  // widget area to ask Qt to repaint, empty where the view has sent it. Qt shows that area as one
  // frame: one rectangle where a region of several would reach the screen as several pictures,
  // and a frame could show half a beat.
  virtual QRegion Invalidate(const Damage& damage, qreal ratio) = 0;
  // Paints the event's area of the widget. The target is where Qt sends the widget's painting:
  // the window's backing store, a grab's pixmap, or nullptr while the widget paints on screen.
  virtual void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) = 0;
};

// Whether each canvas pixel is a whole square block of device pixels at this ratio, as Qt's
// painter draws it without sampling.
inline bool IsWholeRatio(qreal ratio) {
  return ratio >= 1 && std::floor(ratio) == ratio;
}

inline QRect ToQRect(const PixelRect& area) {
  return {area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top};
}

// The canvas's pixels as a QImage, built for each paint: the canvas may have moved its pixels
// into another store since the last one, and a QImage kept from then would read freed memory.
inline QImage ImageOf(const TCanvas& canvas) {
  return QImage(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                canvas.Height(), canvas.Width() * static_cast<int>(sizeof(Pixel)),
                QImage::Format_RGB32);
}

}  // namespace ringwave::qt
