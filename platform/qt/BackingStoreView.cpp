// SPDX-License-Identifier: MIT
#include "platform/qt/BackingStoreView.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace ringwave::qt {

namespace {

// The backing store's buffer as an image, or nullptr when it is not a plain image in memory.
const QImage* BufferOf(QBackingStore& store) {
  const QPaintDevice* device = store.paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  return static_cast<const QImage*>(device);
}

}  // namespace

bool BackingStoreView::Serves(qreal ratio) const {
  return IsWholeRatio(ratio);
}

QRegion BackingStoreView::Invalidate(const Damage& damage, qreal) {
  pending_.Add(damage);
  if (shape_ == RepaintShape::BoundingBox) return ToQRect(pending_.Bounds());
  QRegion blocks;
  for (const PixelRect& block : pending_.Blocks()) blocks += ToQRect(block);
  return blocks;
}

void BackingStoreView::Paint(QWidget& widget, const QPaintEvent& event,
                             const QPaintDevice* target) {
  QPainter painter(&widget);
  const QImage image = ImageOf(canvas_);
  // A grab paints into a pixmap of its own, which shows nothing of an earlier paint.
  QBackingStore* store = widget.backingStore();
  const QImage* buffer = store != nullptr ? BufferOf(*store) : nullptr;
  const bool intoWindow = buffer != nullptr && target == buffer;
  // Qt asks an opaque widget to paint every pixel of the region, and promises nothing about what
  // the region holds before: copying only the changed blocks relies on the buffer still holding
  // the previous frame there. A buffer with an alpha channel is cleared to transparent before a
  // paint (Qt does so on Wayland, and on X11 for translucent windows), and a store that hands out
  // another buffer (Wayland rotates them as the compositor still reads one) has the older frame,
  // or none, in it: either way the blocks alone would leave holes. So blocks only into the same
  // opaque buffer as the last paint; the platform's name tells nothing of this.
  const bool keepsLastFrame =
      intoWindow && !buffer->hasAlphaChannel() && buffer->constBits() == lastBuffer_;
  // Outside the changed blocks the window already shows the canvas, unless Qt has lost its copy:
  // it then asks for the whole paint box, which a bounding box of all of it cannot tell apart from
  // an update of ours.
  const bool blocksOnly = keepsLastFrame && event.region() == QRegion(ToQRect(pending_.Bounds())) &&
                          event.rect() != widget.rect();
  if (blocksOnly) {
    for (const PixelRect& block : pending_.Blocks()) {
      const QRect area = ToQRect(block);
      painter.drawImage(area, image, area);
    }
  } else {
    // Every pixel of the region, and no more: a region of blocks costs only the blocks.
    for (const QRect& area : event.region()) painter.drawImage(area, image, area);
  }
  if (intoWindow) {
    pending_.Clear();
    lastBuffer_ = buffer->constBits();
  }
}

}  // namespace ringwave::qt
