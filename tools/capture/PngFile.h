// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include "platform/Canvas.h"
#include "tools/capture/AtomicFile.h"

namespace ringwave::capture {

// The canvas's picture as an 8-bit RGB image of its own.
QImage PictureOf(const TCanvas& canvas);

// Writes the image as PNG into the file's temporary name, through Qt's image writer; fails with
// WriteError.
void WritePng(const QImage& image, const AtomicFile& file);

}  // namespace ringwave::capture
