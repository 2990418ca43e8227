// SPDX-License-Identifier: MIT
#include "platform/win32/Win32Backend.h"

// The common controls' header needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PictureScale.h"

namespace ringwave {

namespace {

// The Windows SDK names it; MinGW-w64's headers do not yet. Windows before 10 (1803) refuses it.
constexpr DWORD HighResolutionTimerFlag = 0x00000002;

// The icon in the program's resources; a test binary without them gets the stock icon.
constexpr WORD ProgramIconId = 1;
constexpr int FirstControlId = 100;
// Serves the beat while Windows runs a loop of its own: moving or sizing the window, its menu.
constexpr UINT_PTR ModalLoopTimerId = 1;
constexpr UINT DesignDpi = USER_DEFAULT_SCREEN_DPI;
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = 0;

constexpr const wchar_t* FormClass = L"RingwaveForm";
constexpr const wchar_t* PaintBoxClass = L"RingwavePaintBox";
constexpr const wchar_t* ErrorReportClass = L"RingwaveErrorReport";

constexpr WORD LowWord(WPARAM value) {
  return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HighWord(WPARAM value) {
  return static_cast<WORD>((value >> 16) & 0xFFFF);
}

std::wstring Utf16(std::string_view text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Windows 10 added per-monitor DPI calls to user32; they are looked up so that the program still
// starts on older systems, where every monitor has the system's DPI.
struct DpiCalls {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  using AdjustForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

  DpiCalls() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return;
    GetDpiForWindow = Lookup<GetDpiForWindowCall>(user32, "GetDpiForWindow");
    AdjustWindowRectExForDpi = Lookup<AdjustForDpiCall>(user32, "AdjustWindowRectExForDpi");
  }

  template <class Call>
  static Call Lookup(HMODULE module, const char* name) {
    // Through the one function type that GCC lets stand for every other.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }

  UINT DpiOf(HWND window) const {
    if (GetDpiForWindow != nullptr) return GetDpiForWindow(window);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : DesignDpi;
  }

  // The outer rectangle of a window whose client area is client.
  RECT OuterOf(RECT client, UINT dpi) const {
    if (AdjustWindowRectExForDpi != nullptr) {
      AdjustWindowRectExForDpi(&client, FormStyle, FALSE, FormExStyle, dpi);
    } else {
      AdjustWindowRectEx(&client, FormStyle, FALSE, FormExStyle);
    }
    return client;
  }

  GetDpiForWindowCall GetDpiForWindow = nullptr;
  AdjustForDpiCall AdjustWindowRectExForDpi = nullptr;
};

const DpiCalls& Dpi() {
  static const DpiCalls calls;
  return calls;
}

int Scaled(std::int32_t designPixels, UINT dpi) {
  return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}

// Canvas pixels are shown as whole blocks of device pixels, so every board pixel stays crisp.
int ScaleAt(UINT dpi) {
  return PictureScale(static_cast<double>(dpi) / DesignDpi);
}

std::int64_t CounterFrequency() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::int64_t SteadyNowNs() {
  static const std::int64_t frequency = CounterFrequency();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const std::int64_t ticks = counter.QuadPart;
  return ticks / frequency * 1'000'000'000 + ticks % frequency * 1'000'000'000 / frequency;
}

// A canvas's picture as a top-down 32-bit DIB section: the canvas draws into its bits, and the
// paint box blits from it through a memory DC that keeps it selected.
class DibSection {
 public:
  DibSection(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: row 0 at the top, as the canvas has it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    if (bitmap_ == nullptr || dc_ == nullptr || bits == nullptr) {
      Release();
      throw std::runtime_error("no drawing surface available (CreateDIBSection failed)");
    }
    previous_ = SelectObject(dc_, bitmap_);
    pixels_ = {static_cast<Pixel*>(bits),
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height)};
  }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
  ~DibSection() { Release(); }

  std::span<Pixel> Pixels() { return pixels_; }
  // The DC for GDI to read the picture through. GDI may batch what it is given, so the canvas
  // waits for it before its next change.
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
  void Release() {
    if (dc_ != nullptr && previous_ != nullptr) SelectObject(dc_, previous_);
    if (dc_ != nullptr) DeleteDC(dc_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }

  std::int32_t width_;
  std::int32_t height_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::span<Pixel> pixels_;
  mutable bool readByGdi_ = false;
};

// The canvas's side of the DIB section.
class DibPixelStore final : public PixelStore {
 public:
  explicit DibPixelStore(std::shared_ptr<DibSection> section) : section_(std::move(section)) {}
  std::span<Pixel> Pixels() override { return section_->Pixels(); }
  void BeforeChange() override { section_->BeforeChange(); }

 private:
  std::shared_ptr<DibSection> section_;
};

// A paint box's child window. The picture shared with the canvas outlives whichever of the two
// goes first.
struct PaintBoxView {
  HWND Window = nullptr;
  std::shared_ptr<DibSection> Picture;
  int Scale = 1;
  // Drawn since the last paint, in canvas pixels: invalidated as one rectangle, its bounding box,
  // so that the window system shows a beat as one frame.
  Damage Pending;
};

struct ButtonView {
  TButton* Button = nullptr;
  HWND Window = nullptr;
};

RECT DeviceRect(const PixelRect& canvasArea, int scale) {
  return {canvasArea.Left * scale, canvasArea.Top * scale, canvasArea.Right * scale,
          canvasArea.Bottom * scale};
}

// Whether Windows asks for just the bounding box of what was drawn. Outside the drawn blocks the
// window then shows the picture already; uncovering or restoring it asks for other areas.
bool AsksForPendingOnly(const PaintBoxView& view) {
  if (view.Pending.IsEmpty() || view.Scale != 1) return false;
  const RECT bounds = DeviceRect(view.Pending.Bounds(), view.Scale);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  HRGN pending = CreateRectRgnIndirect(&bounds);
  const bool same = GetUpdateRgn(view.Window, update, FALSE) != ERROR && EqualRgn(update, pending);
  DeleteObject(update);
  DeleteObject(pending);
  return same;
}

void PaintPicture(const PaintBoxView& view) {
  const bool blocksOnly = AsksForPendingOnly(view);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(view.Window, &paint);
  const RECT area = paint.rcPaint;
  const int scale = view.Scale;
  const DibSection& picture = *view.Picture;
  if (blocksOnly) {
    for (const PixelRect& block : view.Pending.Blocks()) {
      BitBlt(dc, block.Left, block.Top, block.Right - block.Left, block.Bottom - block.Top,
             picture.Dc(), block.Left, block.Top, SRCCOPY);
    }
  } else {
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
    GetClientRect(view.Window, &client);
    const RECT rightStrip{picture.Width() * scale, 0, client.right, client.bottom};
    const RECT bottomStrip{0, picture.Height() * scale, client.right, client.bottom};
    FillRect(dc, &rightStrip, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &bottomStrip, GetSysColorBrush(COLOR_BTNFACE));
  }
  EndPaint(view.Window, &paint);
}

HFONT MessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
  // The metrics are at the system's DPI; the window's monitor may have another.
  HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (systemDpi > 0) {
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), systemDpi);
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

struct Win32Backend::State final : ClockSource {
  State() : instance(GetModuleHandleW(nullptr)) {
    INITCOMMONCONTROLSEX controls{.dwSize = sizeof(INITCOMMONCONTROLSEX),
                                  .dwICC = ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    timer = CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimerFlag, TIMER_ALL_ACCESS);
    if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (timer == nullptr)
      throw std::runtime_error("no timer available (CreateWaitableTimer failed)");
    RegisterClasses();
  }

  ~State() override {
    // Each report takes itself off the list as it goes.
    const std::vector<HWND> open = reports;
    for (HWND report : open) DestroyWindow(report);
    if (window != nullptr) DestroyWindow(window);
    for (HFONT made : fonts) DeleteObject(made);
    CloseHandle(timer);
  }

  State(const State&) = delete;
  State& operator=(const State&) = delete;

  std::int64_t NowNs() const override { return SteadyNowNs(); }

  // The beat clock's deadlines are steady ones; the waitable timer's absolute due times are wall
  // clock times, which move when the system time is set. So each arming is the time left until the
  // deadline, rounded up to the timer's 100 ns units so that it never fires before it.
  void WakeAt(BeatClock& beatClock, std::optional<std::int64_t> deadlineNs) override {
    clock = &beatClock;
    if (!deadlineNs) {
      CancelWaitableTimer(timer);
      return;
    }
    const std::int64_t remainingNs = std::max<std::int64_t>(*deadlineNs - NowNs(), 100);
    LARGE_INTEGER due{};
    due.QuadPart = -((remainingNs + 99) / 100);  // negative: relative
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
  }

  WNDCLASSEXW WindowClass(const wchar_t* name, WNDPROC procedure, HICON icon, HICON smallIcon,
                          HBRUSH background) const {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return windowClass;
  }

  void RegisterClasses() {
    const int iconSide = GetSystemMetrics(SM_CXICON);
    const int smallIconSide = GetSystemMetrics(SM_CXSMICON);
    HICON icon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(ProgramIconId), IMAGE_ICON, iconSide, iconSide, 0));
    HICON smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ProgramIconId),
                                                    IMAGE_ICON, smallIconSide, smallIconSide, 0));
    const WNDCLASSEXW classes[] = {
        WindowClass(FormClass, FormProc, icon, smallIcon, GetSysColorBrush(COLOR_BTNFACE)),
        // The paint box paints all of itself.
        WindowClass(PaintBoxClass, PaintBoxProc, nullptr, nullptr, nullptr),
        WindowClass(ErrorReportClass, ErrorReportProc, icon, smallIcon,
                    GetSysColorBrush(COLOR_BTNFACE)),
    };
    // A second backend in one process finds the classes registered already.
    for (const WNDCLASSEXW& windowClass : classes) {
      if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("cannot register a window class");
      }
    }
  }

  static State* Of(HWND window) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }

  // The creating call's State rides in the creation parameters.
  static void Adopt(HWND window, LPARAM created) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(created);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }

  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) Adopt(window, lParam);
    State* state = Of(window);
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
      case WM_COMMAND:
        if (HighWord(wParam) == BN_CLICKED && state->Click(LowWord(wParam))) return 0;
        break;
      case DM_GETDEFID:
        // Enter presses the button first in tab order when no other button has the focus.
        if (!state->buttons.empty()) {
          return static_cast<LRESULT>(static_cast<DWORD>(FirstControlId) |
                                      (static_cast<DWORD>(DC_HASDEFID) << 16));
        }
        break;
      case WM_ACTIVATE:
        // As a dialog does: the focus leaves with the window and comes back to the same control.
        if (LowWord(wParam) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus != nullptr && IsChild(window, focus)) state->lastFocus = focus;
        } else {
          state->RestoreFocus();
        }
        return 0;
      case WM_SETFOCUS:
        state->RestoreFocus();
        return 0;
      case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        state->dpi = HighWord(wParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        state->Layout();
        return 0;
      }
      case WM_CLOSE:
        if (state->form != nullptr) state->form->Close();
        return 0;
      // While the user drags the window or has its menu open, Windows delivers the messages in a
      // loop of its own and ours waits; a window timer, which that loop delivers, keeps the beat.
      case WM_ENTERSIZEMOVE:
      case WM_ENTERMENULOOP:
        SetTimer(window, ModalLoopTimerId, USER_TIMER_MINIMUM, nullptr);
        break;
      case WM_EXITSIZEMOVE:
      case WM_EXITMENULOOP:
        KillTimer(window, ModalLoopTimerId);
        break;
      case WM_TIMER:
        if (wParam == ModalLoopTimerId) {
          state->WakeIfDue();
          return 0;
        }
        break;
      default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // Serves the beat if the waitable timer has fired, without waiting.
  void WakeIfDue() {
    if (clock != nullptr && WaitForSingleObject(timer, 0) == WAIT_OBJECT_0) clock->Wake();
  }

  static LRESULT CALLBACK PaintBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) Adopt(window, lParam);
    State* state = Of(window);
    if (state != nullptr) {
      switch (message) {
        case WM_ERASEBKGND:
          return 1;  // the paint covers all of it
        case WM_PAINT:
          if (PaintBoxView* view = state->ViewOf(window)) {
            PaintPicture(*view);
            view->Pending.Clear();
            return 0;
          }
          break;
        case WM_NCHITTEST:
          return HTTRANSPARENT;  // takes no input
        default:
          break;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  static LRESULT CALLBACK ErrorReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) Adopt(window, lParam);
    State* state = Of(window);
    switch (message) {
      case WM_COMMAND:
        if (LowWord(wParam) == IDOK || LowWord(wParam) == IDCANCEL) {
          DestroyWindow(window);
          return 0;
        }
        break;
      case WM_CLOSE:
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        if (state != nullptr) std::erase(state->reports, window);
        break;
      default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  bool Click(WORD controlId) {
    const int index = controlId - FirstControlId;
    if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
    buttons[static_cast<std::size_t>(index)].Button->Click();
    return true;
  }

  void RestoreFocus() {
    if (lastFocus != nullptr && IsWindow(lastFocus)) {
      SetFocus(lastFocus);
    } else if (!buttons.empty()) {
      SetFocus(buttons.front().Window);
    }
  }

  PaintBoxView* ViewOf(HWND paintBoxWindow) {
    for (auto& [box, view] : paintBoxes) {
      if (view.Window == paintBoxWindow) return &view;
    }
    return nullptr;
  }

  // Places the controls for the window's DPI; the design's pixels are at 96 DPI.
  void Layout() {
    // The DPI changes seldom; a report still open keeps the font it was made with.
    font = MessageFont(dpi);
    if (font != nullptr) fonts.push_back(font);
    for (const ButtonView& view : buttons) {
      const TButton& button = *view.Button;
      SetWindowPos(view.Window, nullptr, Scaled(button.Left, dpi), Scaled(button.Top, dpi),
                   Scaled(button.Width, dpi), Scaled(button.Height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      SendMessageW(view.Window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    for (auto& [box, view] : paintBoxes) {
      view.Scale = ScaleAt(dpi);
      SetWindowPos(view.Window, nullptr, Scaled(box->Left, dpi), Scaled(box->Top, dpi),
                   Scaled(box->Width, dpi), Scaled(box->Height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(view.Window, nullptr, FALSE);
    }
  }

  void PlaceWindow() {
    dpi = Dpi().DpiOf(window);
    const RECT client{0, 0, Scaled(form->ClientWidth, dpi), Scaled(form->ClientHeight, dpi)};
    const RECT outer = Dpi().OuterOf(client, dpi);
    // Left and Top place the outer frame, as Windows' own window positions do.
    SetWindowPos(window, nullptr, form->Left, form->Top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Show(TForm& shown) {
    form = &shown;
    window = CreateWindowExW(FormExStyle, FormClass, Utf16(shown.Caption).c_str(), FormStyle,
                             shown.Left, shown.Top, shown.ClientWidth, shown.ClientHeight, nullptr,
                             nullptr, instance, this);
    if (window == nullptr) throw std::runtime_error("cannot create the window");
    for (const auto& component : shown.Components()) {
      if (auto* button = dynamic_cast<TButton*>(component.get())) {
        const auto id =
            static_cast<std::intptr_t>(FirstControlId) + static_cast<std::intptr_t>(buttons.size());
        HWND control = CreateWindowExW(
            0, WC_BUTTONW, Utf16(button->Caption).c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (buttons.empty() ? BS_DEFPUSHBUTTON : 0), 0, 0,
            button->Width, button->Height, window, reinterpret_cast<HMENU>(id), instance, nullptr);
        if (control == nullptr) throw std::runtime_error("cannot create " + button->Name());
        buttons.push_back({button, control});
      } else if (auto* box = dynamic_cast<TPaintBox*>(component.get())) {
        auto picture = std::make_shared<DibSection>(box->Canvas.Width(), box->Canvas.Height());
        box->Canvas.MovePixelsInto(std::make_unique<DibPixelStore>(picture));
        HWND control = CreateWindowExW(0, PaintBoxClass, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                       box->Width, box->Height, window, nullptr, instance, this);
        if (control == nullptr) throw std::runtime_error("cannot create " + box->Name());
        paintBoxes[box] = PaintBoxView{
            .Window = control, .Picture = std::move(picture), .Scale = 1, .Pending = {}};
      }
    }
    // Tab order is creation order among the tab stops; the lowest TabOrder goes first.
    std::ranges::stable_sort(buttons, {},
                             [](const ButtonView& view) { return view.Button->TabOrder; });
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SetWindowLongPtrW(buttons[i].Window, GWLP_ID,
                        static_cast<LONG_PTR>(FirstControlId) + static_cast<LONG_PTR>(i));
      SetWindowPos(buttons[i].Window, i == 0 ? HWND_TOP : buttons[i - 1].Window, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    PlaceWindow();
    Layout();
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    RestoreFocus();
    if (const char* print = std::getenv("RINGWAVE_PRINT_GEOMETRY"); print != nullptr && *print) {
      PrintGeometry();
    }
  }

  // For tests that compare what Windows says of the window with what the X server shows.
  void PrintGeometry() const {
    RECT outer{};
    GetWindowRect(window, &outer);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("window %ld %ld %ld %ld client %ld %ld %ld %ld dpi %u\n", outer.left, outer.top,
                outer.right - outer.left, outer.bottom - outer.top, origin.x, origin.y,
                client.right - client.left, client.bottom - client.top, dpi);
    std::fflush(stdout);
  }

  void Repaint(TPaintBox& box, const Damage& damage) {
    const auto found = paintBoxes.find(&box);
    if (found == paintBoxes.end()) return;  // not shown yet: the first paint shows it all
    PaintBoxView& view = found->second;
    view.Pending.Add(damage);
    const RECT area = DeviceRect(view.Pending.Bounds(), view.Scale);
    InvalidateRect(view.Window, &area, FALSE);
  }

  void DeliverMessages() {
    MSG message{};
    while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        break;
      }
      if (IsKeyboardMessageFor(window, message)) continue;
      if (std::ranges::any_of(reports,
                              [&](HWND report) { return IsKeyboardMessageFor(report, message); })) {
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // Tab, Enter, Escape and Space as a dialog box handles them.
  static bool IsKeyboardMessageFor(HWND dialog, MSG& message) {
    return dialog != nullptr && IsDialogMessageW(dialog, &message);
  }

  void Run() {
    quit = false;
    while (!quit) {
      const DWORD woken =
          MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woken == WAIT_OBJECT_0 && clock != nullptr) clock->Wake();
      DeliverMessages();
      ShowPendingReports();
    }
  }

  // One report at a time: a handler that failed on every beat would open 64 windows a second.
  // Errors meanwhile go to standard error only.
  void ShowPendingReports() {
    if (pendingReports.empty()) return;
    if (reports.empty()) ShowReport(pendingReports.front());
    pendingReports.clear();
  }

  void ShowReport(const std::wstring& message) {
    const UINT reportDpi = window != nullptr ? dpi : DesignDpi;
    HWND report = CreateWindowExW(WS_EX_DLGMODALFRAME, ErrorReportClass, L"ringwave",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                                  0, 0, window, nullptr, instance, this);
    if (report == nullptr) return;
    reports.push_back(report);
    const int margin = Scaled(12, reportDpi);
    const int iconSide = GetSystemMetrics(SM_CXICON);
    const int textWidth = Scaled(320, reportDpi);
    const int buttonWidth = Scaled(88, reportDpi);
    const int buttonHeight = Scaled(26, reportDpi);

    RECT textArea{0, 0, textWidth, 0};
    HDC dc = GetDC(report);
    HGDIOBJ previous = SelectObject(dc, font);
    DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &textArea,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(report, dc);
    const int textHeight = std::max<int>(textArea.bottom, iconSide);

    HWND icon = CreateWindowExW(0, WC_STATICW, nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                                margin, iconSide, iconSide, report, nullptr, instance, nullptr);
    SendMessageW(icon, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32513))), 0);
    HWND text = CreateWindowExW(
        0, WC_STATICW, message.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
        2 * margin + iconSide, margin, textWidth, textHeight, report, nullptr, instance, nullptr);
    const int clientWidth = 3 * margin + iconSide + textWidth;
    const int buttonTop = 2 * margin + textHeight;
    HWND ok =
        CreateWindowExW(0, WC_BUTTONW, L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        clientWidth - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight,
                        report, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    for (HWND control : {text, ok}) {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    RECT outer{0, 0, clientWidth, buttonTop + buttonHeight + margin};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    RECT owner{};
    GetWindowRect(window, &owner);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    SetWindowPos(report, HWND_TOP, owner.left + (owner.right - owner.left - width) / 2,
                 owner.top + (owner.bottom - owner.top - height) / 2, width, height, 0);
    MessageBeep(MB_ICONERROR);
    ShowWindow(report, SW_SHOWNORMAL);
    SetFocus(ok);
  }

  HINSTANCE instance = nullptr;
  HANDLE timer = nullptr;
  BeatClock* clock = nullptr;
  bool quit = false;
  TForm* form = nullptr;
  HWND window = nullptr;
  HWND lastFocus = nullptr;
  UINT dpi = DesignDpi;
  HFONT font = nullptr;
  std::vector<HFONT> fonts;         // every one made, the current one last
  std::vector<ButtonView> buttons;  // in tab order
  std::map<const TPaintBox*, PaintBoxView> paintBoxes;
  std::vector<std::wstring> pendingReports;
  std::vector<HWND> reports;  // open, owned by the window system
};

Win32Backend::Win32Backend() : state_(std::make_unique<State>()) {}

Win32Backend::~Win32Backend() = default;

ClockSource& Win32Backend::Clock() {
  return *state_;
}

TColor Win32Backend::WindowColour() const {
  // A COLORREF is 0x00BBGGRR, as a TColor is.
  return static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
}

void Win32Backend::Show(TForm& form) {
  state_->Show(form);
}

void Win32Backend::RunLoop() {
  state_->Run();
}

void Win32Backend::Quit() {
  state_->quit = true;
}

void Win32Backend::Repaint(TPaintBox& box, const Damage& damage) {
  state_->Repaint(box, damage);
}

void Win32Backend::ReportError(std::string_view message) {
  std::fprintf(stderr, "ringwave: %.*s\n", static_cast<int>(message.size()), message.data());
  state_->pendingReports.push_back(Utf16(message));
}

}  // namespace ringwave
