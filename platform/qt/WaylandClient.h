// SPDX-License-Identifier: MIT
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace ringwave::qt {

// libwayland-client as Qt's Wayland platform has loaded it, its functions and interfaces looked up
// at run time. The program does not link it: a linked library is mapped and relocated, with
// libffi, at every start, on X11 too, where it goes unused, and Form1 shows later for it. The
// protocol's requests are sent as wayland-client-protocol.h's wrappers send them, by opcode
// through wl_proxy_marshal_flags, whose arguments follow each request's signature: a new object's
// place holds nullptr.
class WaylandClient {
 public:
  // nullptr unless the process has loaded the library and it has every symbol used here.
  static const WaylandClient* Loaded();

  wl_event_queue* CreateQueue(wl_display* display) const { return createQueue_(display); }
  void DestroyQueue(wl_event_queue* queue) const { destroyQueue_(queue); }
  int RoundTrip(wl_display* display, wl_event_queue* queue) const {
    return roundTrip_(display, queue);
  }
  int DispatchPending(wl_display* display, wl_event_queue* queue) const {
    return dispatchPending_(display, queue);
  }
  int Flush(wl_display* display) const { return flush_(display); }

  // The display's registry, its events on the queue rather than Qt's.
  wl_registry* RegistryOn(wl_display* display, wl_event_queue* queue) const;
  template <typename Object, typename Listener>
  void Listen(Object* object, const Listener& listener, void* data) const {
    addListener_(Proxy(object), reinterpret_cast<void (**)()>(const_cast<Listener*>(&listener)),
                 data);
  }
  // Frees our side of an object whose interface has no destructor request.
  template <typename Object>
  void Forget(Object* object) const {
    destroyProxy_(Proxy(object));
  }

  const wl_interface& CompositorInterface() const { return *compositor_; }
  const wl_interface& SubcompositorInterface() const { return *subcompositor_; }
  const wl_interface& ShmInterface() const { return *shm_; }
  void* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
             std::uint32_t version) const;

  wl_surface* CreateSurface(wl_compositor* compositor) const;
  wl_region* CreateRegion(wl_compositor* compositor) const;
  wl_subsurface* SubsurfaceOf(wl_subcompositor* subcompositor, wl_surface* surface,
                              wl_surface* parent) const;
  wl_shm_pool* CreatePool(wl_shm* shm, int file, std::int32_t size) const;
  wl_buffer* CreateBuffer(wl_shm_pool* pool, std::int32_t offset, std::int32_t width,
                          std::int32_t height, std::int32_t stride, std::uint32_t format) const;

  void SetBufferScale(wl_surface* surface, std::int32_t scale) const;
  void SetInputRegion(wl_surface* surface, wl_region* region) const;
  void Damage(wl_surface* surface, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height) const;
  void Attach(wl_surface* surface, wl_buffer* buffer) const;
  void Commit(wl_surface* surface) const;
  void SetPosition(wl_subsurface* subsurface, std::int32_t x, std::int32_t y) const;
  void SetDesync(wl_subsurface* subsurface) const;

  // Each interface's destructor request.
  void Destroy(wl_subcompositor* subcompositor) const;
  void Destroy(wl_surface* surface) const;
  void Destroy(wl_subsurface* subsurface) const;
  void Destroy(wl_region* region) const;
  void Destroy(wl_shm_pool* pool) const;
  void Destroy(wl_buffer* buffer) const;

 private:
  WaylandClient() = default;
  template <typename Object>
  static wl_proxy* Proxy(Object* object) {
    return reinterpret_cast<wl_proxy*>(object);
  }
  // Sends a request of the object's own version; returns the object it makes, if any.
  template <typename Object, typename... Arguments>
  wl_proxy* Send(Object* object, std::uint32_t opcode, const wl_interface* made,
                 std::uint32_t flags, Arguments... arguments) const {
    return marshalFlags_(Proxy(object), opcode, made, proxyVersion_(Proxy(object)), flags,
                         arguments...);
  }
  template <typename Object>
  void SendDestructor(Object* object, std::uint32_t opcode) const {
    Send(object, opcode, nullptr, WL_MARSHAL_FLAG_DESTROY);
  }

  decltype(&wl_proxy_marshal_flags) marshalFlags_ = nullptr;
  decltype(&wl_proxy_get_version) proxyVersion_ = nullptr;
  decltype(&wl_proxy_add_listener) addListener_ = nullptr;
  decltype(&wl_proxy_destroy) destroyProxy_ = nullptr;
  decltype(&wl_proxy_create_wrapper) createWrapper_ = nullptr;
  decltype(&wl_proxy_wrapper_destroy) destroyWrapper_ = nullptr;
  decltype(&wl_proxy_set_queue) setQueue_ = nullptr;
  decltype(&wl_display_create_queue) createQueue_ = nullptr;
  decltype(&wl_event_queue_destroy) destroyQueue_ = nullptr;
  decltype(&wl_display_roundtrip_queue) roundTrip_ = nullptr;
  decltype(&wl_display_dispatch_queue_pending) dispatchPending_ = nullptr;
  decltype(&wl_display_flush) flush_ = nullptr;
  const wl_interface* registry_ = nullptr;
  const wl_interface* compositor_ = nullptr;
  const wl_interface* subcompositor_ = nullptr;
  const wl_interface* shm_ = nullptr;
  const wl_interface* pool_ = nullptr;
  const wl_interface* buffer_ = nullptr;
  const wl_interface* surface_ = nullptr;
  const wl_interface* subsurface_ = nullptr;
  const wl_interface* region_ = nullptr;
};

}  // namespace ringwave::qt
