// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "platform/Colour.h"

namespace ringwave::win32 {

// A picture as a top-down 32-bit DIB section: the program writes its bits, and GDI blits from it
// through a memory DC that keeps it selected. Its pixels are laid out as a canvas's, 0xFFRRGGBB
// (Colour.h); GDI ignores the top byte.
class DibSection {
 public:
  // Throws std::runtime_error when GDI has no memory for it.
  DibSection(std::int32_t width, std::int32_t height);
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
  ~DibSection();

  std::span<Pixel> Pixels() { return pixels_; }
  // The DC for GDI to read the picture through. GDI may batch what it is given, so a writer waits
  // for it (BeforeChange) before its next change.
  HDC Dc() const {
    readByGdi_ = true;
    return dc_;
  }
  void BeforeChange() {
    if (!readByGdi_) return;
    GdiFlush();
    readByGdi_ = false;
  }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

 private:
  void Release();

  std::int32_t width_;
  std::int32_t height_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::span<Pixel> pixels_;
  mutable bool readByGdi_ = false;
};

}  // namespace ringwave::win32
