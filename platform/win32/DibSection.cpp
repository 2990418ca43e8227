// SPDX-License-Identifier: MIT
#include "platform/win32/DibSection.h"

#include <stdexcept>

namespace ringwave::win32 {

// Creates a bitmap whose bits the program writes directly and selects it into a memory DC, so that
// GDI reads the same memory.
DibSection::DibSection(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: row 0 at the top, as a canvas has it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  dc_ = CreateCompatibleDC(nullptr);
  if (bitmap_ == nullptr || dc_ == nullptr || bits == nullptr) {
    // The destructor does not run when a constructor throws, so whatever was created is freed
    // here.
    Release();
    throw std::runtime_error("no drawing surface available (CreateDIBSection failed)");
  }
  previous_ = SelectObject(dc_, bitmap_);
  pixels_ = {static_cast<Pixel*>(bits),
             static_cast<std::size_t>(width) * static_cast<std::size_t>(height)};
}

DibSection::~DibSection() {
  Release();
}

void DibSection::Release() {
  // GDI does not delete a bitmap that a DC has selected, so the DC first gets its earlier one
  // back.
  if (dc_ != nullptr && previous_ != nullptr) SelectObject(dc_, previous_);
  if (dc_ != nullptr) DeleteDC(dc_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

}  // namespace ringwave::win32
