// SPDX-License-Identifier: MIT
#include "platform/win32/PaintBoxView.h"

#include <stdexcept>

#include "platform/win32/Dpi.h"
#include "platform/win32/WindowClass.h"

namespace ringwave::win32 {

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

}  // namespace

void PaintBoxView::RegisterClass(HINSTANCE instance) {
  // No background brush: the paint box paints all of itself. A device context of its own, since
  // every beat blits through one, and a shared one is reset each time it is given back (its default
  // font selected again, which costs Wine a look at the X resources).
  RegisterWindowClass(instance, PaintBoxClass, Procedure, {}, nullptr, CS_OWNDC);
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
  drawn_ = CreateRectRgn(0, 0, 0, 0);
  block_ = CreateRectRgn(0, 0, 0, 0);
  if (drawn_ == nullptr || block_ == nullptr) {
    DeleteRegions();
    DestroyWindow(window_);
    throw std::runtime_error("cannot create " + box.Name() + " (no memory for its regions)");
  }
}

PaintBoxView::~PaintBoxView() {
  if (window_ != nullptr) DestroyWindow(window_);
  DeleteRegions();
}

void PaintBoxView::DeleteRegions() {
  if (drawn_ != nullptr) DeleteObject(drawn_);
  if (block_ != nullptr) DeleteObject(block_);
}

void PaintBoxView::Place(UINT dpi) {
  SetWindowPos(window_, nullptr, Scaled(box_.Left, dpi), Scaled(box_.Top, dpi),
               Scaled(box_.Width, dpi), Scaled(box_.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  GetClientRect(window_, &client);
  const bool canvasSize = client.right == picture_->Width() && client.bottom == picture_->Height();
  if (canvasSize || client.right <= 0 || client.bottom <= 0) {
    scaled_.reset();
  } else if (scaled_ == nullptr || scaled_->Width() != client.right ||
             scaled_->Height() != client.bottom) {
    scaled_ = std::make_unique<DibSection>(client.right, client.bottom);
    scale_ = DeviceScale::Of(box_.Canvas, client.right, client.bottom);
    pending_.Add({0, 0, picture_->Width(), picture_->Height()});
  }
  InvalidateRect(window_, nullptr, FALSE);
}

RECT PaintBoxView::DeviceRect(const PixelRect& canvasArea) const {
  const PixelRect area = scaled_ != nullptr ? scale_.DeviceArea(canvasArea) : canvasArea;
  return {area.Left, area.Top, area.Right, area.Bottom};
}

void PaintBoxView::DrawnFromPending() {
  SetRectRgn(drawn_, 0, 0, 0, 0);
  for (const PixelRect& block : pending_.Blocks()) {
    const RECT area = DeviceRect(block);
    SetRectRgn(block_, area.left, area.top, area.right, area.bottom);
    CombineRgn(drawn_, drawn_, block_, RGN_OR);
  }
}

void PaintBoxView::Show(const Damage& damage) {
  pending_.Add(damage);
  DrawnFromPending();
  Rescale();
  // Straight onto the window, as any GDI drawing outside a paint may go: one blit clipped to the
  // blocks, so a beat reaches the screen whole. A paint message would ask the window system for
  // its update region, its visible region and the caret's state once more each beat.
  HDC dc = GetDC(window_);
  if (dc == nullptr) {
    InvalidateRgn(window_, drawn_, FALSE);
    return;
  }
  RECT area{};
  if (SelectClipRgn(dc, drawn_) != ERROR && GetRgnBox(drawn_, &area) != NULLREGION) {
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, Shown().Dc(),
           area.left, area.top, SRCCOPY);
  }
  // The DC is the window's own and keeps its state: a paint's clip is the update region alone.
  SelectClipRgn(dc, nullptr);
  ReleaseDC(window_, dc);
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

void PaintBoxView::Rescale() {
  if (scaled_ != nullptr) {
    scaled_->BeforeChange();
    for (const PixelRect& block : pending_.Blocks()) {
      CopyScaled(box_.Canvas, block, scale_, scaled_->Pixels(), scaled_->Width());
    }
  }
  pending_.Clear();
}

void PaintBoxView::Paint() {
  Rescale();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  // The paint's clip is the update region: one blit copies whatever Windows asks for.
  const RECT& area = paint.rcPaint;
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, Shown().Dc(),
         area.left, area.top, SRCCOPY);
  EndPaint(window_, &paint);
}

}  // namespace ringwave::win32
