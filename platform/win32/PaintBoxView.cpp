// SPDX-License-Identifier: MIT
#include "platform/win32/PaintBoxView.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win32/Dpi.h"
#include "platform/win32/WindowClass.h"

namespace ringwave {

namespace {

constexpr const wchar_t* PaintBoxClass = L"RingwavePaintBox";

// The canvas's side of the DIB section.
class DibPixelStore final : public PixelStore {
 public:
  explicit DibPixelStore(std::shared_ptr<DibSection> section) : section_(std::move(section)) {}
  std::span<Pixel> Pixels() override { return section_->Pixels(); }
  void BeforeChange() override { section_->BeforeChange(); }

 private:
  std::shared_ptr<DibSection> section_;
};

RECT DeviceRect(const PixelRect& canvasArea, int scale) {
  return {canvasArea.Left * scale, canvasArea.Top * scale, canvasArea.Right * scale,
          canvasArea.Bottom * scale};
}

}  // namespace

void PaintBoxView::RegisterClass(HINSTANCE instance) {
  // No background brush: the paint box paints all of itself.
  RegisterWindowClass(instance, PaintBoxClass, Procedure, {}, nullptr);
}

PaintBoxView::PaintBoxView(TPaintBox& box, HWND parent, HINSTANCE instance)
    : box_(box), picture_(std::make_shared<DibSection>(box.Canvas.Width(), box.Canvas.Height())) {
  box.Canvas.MovePixelsInto(std::make_unique<DibPixelStore>(picture_));
  accessible_ = std::make_shared<AccessibleText>(
      AccessibleText{.Name = Utf16(box.Name()),
                     .Description = Utf16(box.AccessibleDescription()),
                     .WindowGone = false});
  window_ = CreateWindowExW(0, PaintBoxClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, box.Width,
                            box.Height, parent, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("cannot create " + box.Name());
}

PaintBoxView::~PaintBoxView() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void PaintBoxView::Place(UINT dpi) {
  scale_ = ScaleAt(dpi);
  SetWindowPos(window_, nullptr, Scaled(box_.Left, dpi), Scaled(box_.Top, dpi),
               Scaled(box_.Width, dpi), Scaled(box_.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, FALSE);
}

void PaintBoxView::Invalidate(const Damage& damage) {
  pending_.Add(damage);
  const RECT area = DeviceRect(pending_.Bounds(), scale_);
  InvalidateRect(window_, &area, FALSE);
}

void PaintBoxView::Describe(PictureState picture) {
  accessible_->Description = Utf16(box_.Descriptions.Of(picture));
  if (window_ != nullptr) NotifyDescriptionChanged(window_);
}

LRESULT CALLBACK PaintBoxView::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* view = OwnerOf<PaintBoxView>(window, message, lParam)) {
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // the paint covers all of it
      case WM_PAINT:
        view->Paint();
        return 0;
      case WM_NCHITTEST:
        return HTTRANSPARENT;  // takes no input
      case WM_GETOBJECT:
        return AnswerGetObject(window, wParam, lParam, view->accessible_);
      case WM_NCDESTROY:
        view->window_ = nullptr;
        view->accessible_->WindowGone = true;
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Whether Windows asks for just the bounding box of what was drawn. Outside the drawn blocks the
// window then shows the picture already; uncovering or restoring it asks for other areas.
bool PaintBoxView::AsksForPendingOnly() const {
  if (pending_.IsEmpty() || scale_ != 1) return false;
  const RECT bounds = DeviceRect(pending_.Bounds(), scale_);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  HRGN pending = CreateRectRgnIndirect(&bounds);
  const bool same = GetUpdateRgn(window_, update, FALSE) != ERROR && EqualRgn(update, pending);
  DeleteObject(update);
  DeleteObject(pending);
  return same;
}

void PaintBoxView::Paint() {
  const bool blocksOnly = AsksForPendingOnly();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  if (blocksOnly) {
    for (const PixelRect& block : pending_.Blocks()) {
      BitBlt(dc, block.Left, block.Top, block.Right - block.Left, block.Bottom - block.Top,
             picture_->Dc(), block.Left, block.Top, SRCCOPY);
    }
  } else {
    PaintArea(dc, paint.rcPaint);
  }
  EndPaint(window_, &paint);
  pending_.Clear();
}

void PaintBoxView::PaintArea(HDC dc, const RECT& area) const {
  const int scale = scale_;
  const DibSection& picture = *picture_;
  // Whole canvas pixels around the area, each a scale x scale block of device pixels.
  const int left = std::min<int>(area.left / scale, picture.Width());
  const int top = std::min<int>(area.top / scale, picture.Height());
  const int right = std::min<int>((area.right + scale - 1) / scale, picture.Width());
  const int bottom = std::min<int>((area.bottom + scale - 1) / scale, picture.Height());
  if (left < right && top < bottom) {
    if (scale == 1) {
      BitBlt(dc, left, top, right - left, bottom - top, picture.Dc(), left, top, SRCCOPY);
    } else {
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, left * scale, top * scale, (right - left) * scale, (bottom - top) * scale,
                 picture.Dc(), left, top, right - left, bottom - top, SRCCOPY);
    }
  }
  // At a DPI between whole multiples of 96 the paint box is larger than its whole blocks: past
  // them lies a strip of the window's background.
  RECT client{};
  GetClientRect(window_, &client);
  const RECT rightStrip{picture.Width() * scale, 0, client.right, client.bottom};
  const RECT bottomStrip{0, picture.Height() * scale, client.right, client.bottom};
  FillRect(dc, &rightStrip, GetSysColorBrush(COLOR_BTNFACE));
  FillRect(dc, &bottomStrip, GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace ringwave
