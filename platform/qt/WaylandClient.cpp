// SPDX-License-Identifier: MIT
#include "platform/qt/WaylandClient.h"

#include <dlfcn.h>

#include <optional>

namespace ringwave::qt {

namespace {

// Resolves libwayland-client's functions and interface tables at run time and sends the protocol's
// requests through them. LookUp fills one pointer of the client and reports whether the symbol
// exists; Loaded chains these calls once and hands out a shared, read-only client. The request
// methods then go through Send, which adds the opcode and the object's own version, except for
// Bind, which names a version itself. Arguments travel as C varargs, so the compiler cannot check
// their count, order or types against the request's signature. Requests are only queued here; the
// caller decides when to flush.
template <typename Symbol>
bool LookUp(void* library, const char* name, Symbol*& into) {
  // Symbol is deduced from the member, so the same cast serves function pointers and pointers to
  // interface data.
  into = reinterpret_cast<Symbol*>(dlsym(library, name));
  return into != nullptr;
}

}  // namespace

const WaylandClient* WaylandClient::Loaded() {
  // Runs once, on the first call, and a failure is kept too: asking before Qt has loaded the
  // library would give nullptr for the rest of the process.
  static const std::optional<WaylandClient> loaded = []() -> std::optional<WaylandClient> {
    // Only a library already loaded: the handle keeps it so for the rest of the process, which
    // Qt's Wayland platform does anyway.
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return std::nullopt;
    WaylandClient client;
    // The chain stops at the first missing symbol and leaves the later members null, so a partly
    // filled client must not leave this lambda.
    const bool found =
        LookUp(library, "wl_proxy_marshal_flags", client.marshalFlags_) &&
        LookUp(library, "wl_proxy_get_version", client.proxyVersion_) &&
        LookUp(library, "wl_proxy_add_listener", client.addListener_) &&
        LookUp(library, "wl_proxy_destroy", client.destroyProxy_) &&
        LookUp(library, "wl_proxy_create_wrapper", client.createWrapper_) &&
        LookUp(library, "wl_proxy_wrapper_destroy", client.destroyWrapper_) &&
        LookUp(library, "wl_proxy_set_queue", client.setQueue_) &&
        LookUp(library, "wl_display_create_queue", client.createQueue_) &&
        LookUp(library, "wl_event_queue_destroy", client.destroyQueue_) &&
        LookUp(library, "wl_display_roundtrip_queue", client.roundTrip_) &&
        LookUp(library, "wl_display_dispatch_queue_pending", client.dispatchPending_) &&
        LookUp(library, "wl_display_flush", client.flush_) &&
        LookUp(library, "wl_registry_interface", client.registry_) &&
        LookUp(library, "wl_compositor_interface", client.compositor_) &&
        LookUp(library, "wl_subcompositor_interface", client.subcompositor_) &&
        LookUp(library, "wl_shm_interface", client.shm_) &&
        LookUp(library, "wl_shm_pool_interface", client.pool_) &&
        LookUp(library, "wl_buffer_interface", client.buffer_) &&
        LookUp(library, "wl_surface_interface", client.surface_) &&
        LookUp(library, "wl_subsurface_interface", client.subsurface_) &&
        LookUp(library, "wl_region_interface", client.region_);
    if (!found) return std::nullopt;
    return client;
  }();
  return loaded ? &*loaded : nullptr;
}

wl_registry* WaylandClient::RegistryOn(wl_display* display, wl_event_queue* queue) const {
  // A wrapper of the display on the queue makes the registry there, with no moment in which its
  // events could reach Qt's queue.
  void* wrapper = createWrapper_(display);
  // Must come before the request: a new proxy takes the queue of the object that creates it.
  setQueue_(Proxy(wrapper), queue);
  wl_proxy* registry = Send(wrapper, WL_DISPLAY_GET_REGISTRY, registry_, 0, nullptr);
  destroyWrapper_(wrapper);
  return reinterpret_cast<wl_registry*>(registry);
}

// The bound version is inherited by what the object creates: a compositor bound at 4 makes
// surfaces of version 4, which is what Damage needs.
void* WaylandClient::Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
                          std::uint32_t version) const {
  // The one request of the version asked for rather than the registry's.
  return marshalFlags_(Proxy(registry), WL_REGISTRY_BIND, &interface, version, 0, name,
                       interface.name, version, nullptr);
}

wl_surface* WaylandClient::CreateSurface(wl_compositor* compositor) const {
  return reinterpret_cast<wl_surface*>(
      Send(compositor, WL_COMPOSITOR_CREATE_SURFACE, surface_, 0, nullptr));
}

wl_region* WaylandClient::CreateRegion(wl_compositor* compositor) const {
  return reinterpret_cast<wl_region*>(
      Send(compositor, WL_COMPOSITOR_CREATE_REGION, region_, 0, nullptr));
}

wl_subsurface* WaylandClient::SubsurfaceOf(wl_subcompositor* subcompositor, wl_surface* surface,
                                           wl_surface* parent) const {
  return reinterpret_cast<wl_subsurface*>(Send(subcompositor, WL_SUBCOMPOSITOR_GET_SUBSURFACE,
                                               subsurface_, 0, nullptr, surface, parent));
}

// libwayland duplicates the descriptor while queuing the request, so the caller may close its own
// as soon as this returns.
wl_shm_pool* WaylandClient::CreatePool(wl_shm* shm, int file, std::int32_t size) const {
  return reinterpret_cast<wl_shm_pool*>(
      Send(shm, WL_SHM_CREATE_POOL, pool_, 0, nullptr, file, size));
}

// Offset and stride count bytes, width and height pixels. With 4-byte pixels, a 300 by 200 buffer
// has a stride of 1200 and takes 240000 bytes, so the third in a pool starts at 480000.
wl_buffer* WaylandClient::CreateBuffer(wl_shm_pool* pool, std::int32_t offset, std::int32_t width,
                                       std::int32_t height, std::int32_t stride,
                                       std::uint32_t format) const {
  return reinterpret_cast<wl_buffer*>(Send(pool, WL_SHM_POOL_CREATE_BUFFER, buffer_, 0, nullptr,
                                           offset, width, height, stride, format));
}

// The surface's size is the buffer's divided by the scale: 600 by 400 pixels at scale 2 cover 300
// by 200.
void WaylandClient::SetBufferScale(wl_surface* surface, std::int32_t scale) const {
  Send(surface, WL_SURFACE_SET_BUFFER_SCALE, nullptr, 0, scale);
}

// The compositor copies the region, so it can be destroyed right after. An empty region takes no
// input, while a null one accepts it everywhere.
void WaylandClient::SetInputRegion(wl_surface* surface, wl_region* region) const {
  Send(surface, WL_SURFACE_SET_INPUT_REGION, nullptr, 0, region);
}

// The rectangle is in buffer pixels, not surface coordinates, and adds to the damage pending for
// the next Commit.
void WaylandClient::Damage(wl_surface* surface, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) const {
  Send(surface, WL_SURFACE_DAMAGE_BUFFER, nullptr, 0, x, y, width, height);
}

void WaylandClient::Attach(wl_surface* surface, wl_buffer* buffer) const {
  Send(surface, WL_SURFACE_ATTACH, nullptr, 0, buffer, std::int32_t{0}, std::int32_t{0});
}

// Applies the pending buffer, damage, scale and input region as one step, so those calls must come
// first.
void WaylandClient::Commit(wl_surface* surface) const {
  Send(surface, WL_SURFACE_COMMIT, nullptr, 0);
}

// Relative to the parent's top left corner in surface coordinates; it takes effect with the
// parent's next commit, not the subsurface's own.
void WaylandClient::SetPosition(wl_subsurface* subsurface, std::int32_t x, std::int32_t y) const {
  Send(subsurface, WL_SUBSURFACE_SET_POSITION, nullptr, 0, x, y);
}

void WaylandClient::SetDesync(wl_subsurface* subsurface) const {
  Send(subsurface, WL_SUBSURFACE_SET_DESYNC, nullptr, 0);
}

// Like each overload here, this also frees the client's proxy, so the pointer is dead afterwards.
// Null is not checked for; the caller must do that.
void WaylandClient::Destroy(wl_subcompositor* subcompositor) const {
  SendDestructor(subcompositor, WL_SUBCOMPOSITOR_DESTROY);
}

void WaylandClient::Destroy(wl_surface* surface) const {
  SendDestructor(surface, WL_SURFACE_DESTROY);
}

void WaylandClient::Destroy(wl_subsurface* subsurface) const {
  SendDestructor(subsurface, WL_SUBSURFACE_DESTROY);
}

void WaylandClient::Destroy(wl_region* region) const {
  SendDestructor(region, WL_REGION_DESTROY);
}

// Buffers made from the pool stay valid, as the compositor keeps the memory until the last of them
// is gone.
void WaylandClient::Destroy(wl_shm_pool* pool) const {
  SendDestructor(pool, WL_SHM_POOL_DESTROY);
}

void WaylandClient::Destroy(wl_buffer* buffer) const {
  SendDestructor(buffer, WL_BUFFER_DESTROY);
}

}  // namespace ringwave::qt
