// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <string>

#include "platform/Canvas.h"
#include "tools/capture/OutputFile.h"

namespace ringwave::capture {

// The canvas's picture as an 8-bit RGB image of its own.
QImage PictureOf(const TCanvas& canvas);

// The image as PNG bytes, through Qt's image writer; throws std::runtime_error with Qt's reason.
std::string PngBytes(const QImage& image);

// Writes the image as PNG into the file, through Qt's image writer; fails with WriteError.
void WritePng(const QImage& image, OutputFile& file);

}  // namespace ringwave::capture
