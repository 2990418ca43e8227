// SPDX-License-Identifier: MIT
#include "tools/capture/PngFile.h"

#include <QImageWriter>

namespace ringwave::capture {

QImage PictureOf(const TCanvas& canvas) {
  // The canvas's pixels are laid out as Format_RGB32; the view is converted at once, so it never
  // outlives them.
  const QImage view(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                    canvas.Height(), canvas.Width() * static_cast<int>(sizeof(Pixel)),
                    QImage::Format_RGB32);
  return view.convertToFormat(QImage::Format_RGB888);
}

void WritePng(const QImage& image, const AtomicFile& file) {
  QImageWriter writer(QString::fromStdString(file.TemporaryPath().string()), "png");
  if (!writer.write(image)) throw CannotWrite(file.Target(), writer.errorString().toStdString());
}

}  // namespace ringwave::capture
