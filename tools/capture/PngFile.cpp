// SPDX-License-Identifier: MIT
#include "tools/capture/PngFile.h"

#include <QBuffer>
#include <QImageWriter>
#include <stdexcept>

namespace ringwave::capture {

QImage PictureOf(const TCanvas& canvas) {
  // The canvas's pixels are laid out as Format_RGB32; the view is converted at once, so it never
  // outlives them.
  const QImage view(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                    canvas.Height(), canvas.Width() * static_cast<int>(sizeof(Pixel)),
                    QImage::Format_RGB32);
  return view.convertToFormat(QImage::Format_RGB888);
}

std::string PngBytes(const QImage& image) {
  // Encoded in memory, and written as the file's own bytes: Qt would take a file's name as text
  // and lose the bytes of one that is not UTF-8.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) throw std::runtime_error(writer.errorString().toStdString());
  return bytes.toStdString();
}

void WritePng(const QImage& image, OutputFile& file) {
  std::string bytes;
  try {
    bytes = PngBytes(image);
  } catch (const std::runtime_error& error) {
    throw file.Failure(error.what());
  }
  file.Write(bytes);
}

}  // namespace ringwave::capture
