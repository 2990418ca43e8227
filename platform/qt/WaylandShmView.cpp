// SPDX-License-Identifier: MIT
#include "platform/qt/WaylandShmView.h"

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/ScaledPicture.h"
#include "platform/qt/BackingStoreView.h"
#include "platform/qt/ScaledView.h"
#include "platform/qt/WaylandClient.h"

namespace ringwave::qt {

namespace {

// Enough for the compositor to hold one buffer on screen and one on its way, with one to draw.
constexpr std::size_t BufferCount = 3;
// wlroots compositors (sway) repaint a frame's damage joined with the two frames' before it, and
// once that comes to more than 20 rectangles they repaint its bounding box instead: with a ring's
// 30 to 70 blocks a beat, most of the paint box. Six boxes a commit keep three frames under that.
constexpr std::size_t MostDamageBoxes = 6;

class WaylandShmView final : public CanvasView {
 public:
  struct Buffer {
    wl_buffer* Handle = nullptr;
    Pixel* Pixels = nullptr;
    bool Busy = false;  // the compositor may still read it
    Damage Stale;       // what the canvas changed since this buffer last showed it
  };

  WaylandShmView(const WaylandClient& wayland, const TCanvas& canvas, const QWidget& widget)
      : wayland_(wayland), canvas_(canvas), ratio_(widget.devicePixelRatioF()) {
    if (IsWholeRatio(ratio_)) {
      backingStore_ = std::make_unique<BackingStoreView>(canvas, RepaintShape::Blocks);
    } else {
      backingStore_ = std::make_unique<ScaledView>(canvas, widget);
    }
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, [this] { Commit({}); });
  }
  ~WaylandShmView() override;
  WaylandShmView(const WaylandShmView&) = delete;
  WaylandShmView& operator=(const WaylandShmView&) = delete;

  // The ratio it was made for: its buffers are of that device size.
  bool Serves(qreal ratio) const override { return ratio == ratio_; }

  // Wayland's listeners, called from our queue's dispatch.
  static void Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->Busy = false; }
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

  QRegion Invalidate(const Damage& damage, qreal ratio) override {
    if (surface_ == nullptr) return backingStore_->Invalidate(damage, ratio);
    Commit(damage);
    return {};
  }

  // Qt's own paints (the first one, exposures, grabs) still go to the backing store: beneath the
  // subsurface, or into the grab's pixmap.
  void Paint(QWidget& widget, const QPaintEvent& event, const QPaintDevice* target) override {
    if (!setUpTried_) {
      setUpTried_ = true;
      if (!SetUp(widget)) TearDown();
    }
    backingStore_->Paint(widget, event, target);
  }

 private:
  bool SetUp(QWidget& widget);
  void TearDown();
  void Commit(const Damage& damage);
  Buffer* FreeBuffer();

  const WaylandClient& wayland_;
  const TCanvas& canvas_;
  qreal ratio_;
  // Qt's painter into its backing store: whole ratios as they are, others by the scaling rule.
  std::unique_ptr<CanvasView> backingStore_;
  bool setUpTried_ = false;
  // The buffers' pixels: the canvas's at a ratio of one, else its picture at the device size.
  DeviceScale scale_;
  bool scaled_ = false;

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  wl_shm_pool* pool_ = nullptr;
  void* memory_ = MAP_FAILED;
  std::size_t memorySize_ = 0;
  std::array<Buffer, BufferCount> buffers_{};
  // What the canvas changed since the last commit: all the compositor must repaint of the next.
  Damage uncommitted_;
  // The device pixels of those blocks, and the boxes they are joined into, kept so that a beat
  // allocates nothing.
  std::vector<PixelRect> deviceBlocks_;
  std::vector<PixelRect> damageBoxes_;
  // Tries again when the compositor held every buffer: a compositor that never lets go of one
  // must not stall the program, and the beat's change still reaches the screen.
  QTimer retry_;
};

constexpr wl_buffer_listener BufferListener{.release = WaylandShmView::Released};
constexpr wl_registry_listener RegistryListener{.global = WaylandShmView::Global,
                                                .global_remove = WaylandShmView::GlobalRemoved};

void WaylandShmView::Global(void* data, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t version) {
  auto& view = *static_cast<WaylandShmView*>(data);
  const std::string_view named(interface);
  const WaylandClient& wayland = view.wayland_;
  if (named == wayland.CompositorInterface().name && version >= 4) {
    view.compositor_ =
        static_cast<wl_compositor*>(wayland.Bind(registry, name, wayland.CompositorInterface(), 4));
  } else if (named == wayland.SubcompositorInterface().name) {
    view.subcompositor_ = static_cast<wl_subcompositor*>(
        wayland.Bind(registry, name, wayland.SubcompositorInterface(), 1));
  } else if (named == wayland.ShmInterface().name) {
    view.shm_ = static_cast<wl_shm*>(wayland.Bind(registry, name, wayland.ShmInterface(), 1));
  }
}

bool WaylandShmView::SetUp(QWidget& widget) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  QWindow* window = widget.window()->windowHandle();
  if (native == nullptr || window == nullptr) return false;
  display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  auto* parent = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
  if (display_ == nullptr || parent == nullptr) return false;

  // Objects of ours answer on a queue of ours, dispatched here on the main thread; Qt's event
  // thread reads the connection for both.
  queue_ = wayland_.CreateQueue(display_);
  registry_ = wayland_.RegistryOn(display_, queue_);
  wayland_.Listen(registry_, RegistryListener, this);
  if (wayland_.RoundTrip(display_, queue_) < 0) return false;
  if (compositor_ == nullptr || subcompositor_ == nullptr || shm_ == nullptr) return false;

  // Qt scales the window by its own factor (QT_SCALE_FACTOR) in surface coordinates and by the
  // output's whole scale in the buffer; the paint box's buffer does the same, so that its device
  // pixels are the window's.
  const qreal bufferScale = window->handle()->devicePixelRatio();
  const qreal factor = window->devicePixelRatio() / bufferScale;
  const auto inSurface = [factor](int length) {
    return static_cast<int>(std::lround(length * factor));
  };
  const auto wholeScale = static_cast<std::int32_t>(bufferScale);
  if (wholeScale != bufferScale) return false;
  const QSize surfaceSize(inSurface(widget.width()), inSurface(widget.height()));
  scale_ =
      DeviceScale::Of(canvas_, surfaceSize.width() * wholeScale, surfaceSize.height() * wholeScale);
  scaled_ = scale_.DeviceWidth() != canvas_.Width() || scale_.DeviceHeight() != canvas_.Height();
  const auto bufferBytes = static_cast<std::size_t>(scale_.DeviceWidth()) *
                           static_cast<std::size_t>(scale_.DeviceHeight()) * sizeof(Pixel);
  memorySize_ = bufferBytes * BufferCount;
  const int file = memfd_create("ringwave-paint-box", MFD_CLOEXEC);
  if (file < 0) return false;
  if (ftruncate(file, static_cast<off_t>(memorySize_)) != 0) {
    close(file);
    return false;
  }
  memory_ = mmap(nullptr, memorySize_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (memory_ == MAP_FAILED) {
    close(file);
    return false;
  }
  pool_ = wayland_.CreatePool(shm_, file, static_cast<std::int32_t>(memorySize_));
  close(file);
  const std::int32_t stride = scale_.DeviceWidth() * static_cast<std::int32_t>(sizeof(Pixel));
  for (std::size_t i = 0; i < BufferCount; ++i) {
    Buffer& buffer = buffers_[i];
    const auto offset = static_cast<std::int32_t>(i * bufferBytes);
    // A canvas pixel is 0xFFRRGGBB in a native 32-bit word (Colour.h): the XRGB8888 layout, whose
    // top byte the compositor ignores.
    buffer.Handle = wayland_.CreateBuffer(pool_, offset, scale_.DeviceWidth(),
                                          scale_.DeviceHeight(), stride, WL_SHM_FORMAT_XRGB8888);
    buffer.Pixels = reinterpret_cast<Pixel*>(static_cast<char*>(memory_) + offset);
    buffer.Stale.Add(PixelRect{0, 0, canvas_.Width(), canvas_.Height()});
    wayland_.Listen(buffer.Handle, BufferListener, &buffer);
  }

  surface_ = wayland_.CreateSurface(compositor_);
  subsurface_ = wayland_.SubsurfaceOf(subcompositor_, surface_, parent);
  wayland_.SetBufferScale(surface_, wholeScale);
  // The window's surface includes any decoration Qt draws itself.
  const QPoint place = widget.mapTo(widget.window(), QPoint(0, 0)) +
                       QPoint(window->frameMargins().left(), window->frameMargins().top());
  wayland_.SetPosition(subsurface_, inSurface(place.x()), inSurface(place.y()));
  // Its commits show at once, not with the window's next one.
  wayland_.SetDesync(subsurface_);
  // Clicks and keys go to the window beneath, as they would to a paint box.
  wl_region* noInput = wayland_.CreateRegion(compositor_);
  wayland_.SetInputRegion(surface_, noInput);
  wayland_.Destroy(noInput);
  // The subsurface appears with the window's commit that ends this paint.
  uncommitted_.Add(PixelRect{0, 0, canvas_.Width(), canvas_.Height()});
  Commit({});
  return true;
}

void WaylandShmView::TearDown() {
  if (subsurface_ != nullptr) wayland_.Destroy(subsurface_);
  if (surface_ != nullptr) wayland_.Destroy(surface_);
  for (Buffer& buffer : buffers_) {
    if (buffer.Handle != nullptr) wayland_.Destroy(buffer.Handle);
    buffer = {};
  }
  if (pool_ != nullptr) wayland_.Destroy(pool_);
  if (memory_ != MAP_FAILED) munmap(memory_, memorySize_);
  if (shm_ != nullptr) wayland_.Forget(shm_);
  if (subcompositor_ != nullptr) wayland_.Destroy(subcompositor_);
  if (compositor_ != nullptr) wayland_.Forget(compositor_);
  if (registry_ != nullptr) wayland_.Forget(registry_);
  if (display_ != nullptr) wayland_.Flush(display_);
  if (queue_ != nullptr) wayland_.DestroyQueue(queue_);
  subsurface_ = nullptr;
  surface_ = nullptr;
  pool_ = nullptr;
  memory_ = MAP_FAILED;
  shm_ = nullptr;
  subcompositor_ = nullptr;
  compositor_ = nullptr;
  registry_ = nullptr;
  queue_ = nullptr;
}

WaylandShmView::~WaylandShmView() {
  TearDown();
}

WaylandShmView::Buffer* WaylandShmView::FreeBuffer() {
  // Releases that Qt's event thread has read wait on our queue.
  wayland_.DispatchPending(display_, queue_);
  const auto free = std::ranges::find(buffers_, false, &Buffer::Busy);
  return free == buffers_.end() ? nullptr : &*free;
}

// Brings a free buffer up to date with the canvas and shows it: the copy is taken now, after the
// beat's handlers, so the frame is whole and the canvas may change at once.
void WaylandShmView::Commit(const Damage& damage) {
  for (Buffer& buffer : buffers_) buffer.Stale.Add(damage);
  uncommitted_.Add(damage);
  Buffer* buffer = FreeBuffer();
  if (buffer == nullptr) {
    retry_.start(std::chrono::milliseconds(2));
    return;
  }
  const std::span<const Pixel> canvas = canvas_.Pixels();
  const auto width = static_cast<std::size_t>(canvas_.Width());
  const std::span<Pixel> pixels(buffer->Pixels,
                                static_cast<std::size_t>(scale_.DeviceWidth()) *
                                    static_cast<std::size_t>(scale_.DeviceHeight()));
  for (const PixelRect& block : buffer->Stale.Blocks()) {
    if (scaled_) {
      CopyScaled(canvas_, block, scale_, pixels, scale_.DeviceWidth());
    } else {
      const auto columns = static_cast<std::size_t>(block.Right - block.Left);
      for (auto y = static_cast<std::size_t>(block.Top); y < static_cast<std::size_t>(block.Bottom);
           ++y) {
        const std::size_t start = y * width + static_cast<std::size_t>(block.Left);
        std::memcpy(buffer->Pixels + start, canvas.data() + start, columns * sizeof(Pixel));
      }
    }
  }
  buffer->Stale.Clear();
  // The buffer differs from the one committed before it only where the canvas changed since,
  // however much it missed itself.
  deviceBlocks_.clear();
  for (const PixelRect& block : uncommitted_.Blocks())
    deviceBlocks_.push_back(scale_.DeviceArea(block));
  uncommitted_.Clear();
  JoinIntoBoxes(deviceBlocks_, MostDamageBoxes, damageBoxes_);
  for (const PixelRect& box : damageBoxes_) {
    wayland_.Damage(surface_, box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
  }
  wayland_.Attach(surface_, buffer->Handle);
  wayland_.Commit(surface_);
  buffer->Busy = true;
  wayland_.Flush(display_);
}

}  // namespace

std::unique_ptr<CanvasView> WaylandShmViewFor(const TCanvas& canvas, const QWidget& widget) {
  if (!QGuiApplication::platformName().startsWith("wayland") ||
      qEnvironmentVariableIsSet("RINGWAVE_NO_WAYLAND_SHM"))
    return nullptr;
  const WaylandClient* wayland = WaylandClient::Loaded();
  if (wayland == nullptr) return nullptr;
  return std::make_unique<WaylandShmView>(*wayland, canvas, widget);
}

}  // namespace ringwave::qt
