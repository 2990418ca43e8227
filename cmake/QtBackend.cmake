# SPDX-License-Identifier: MIT
# The Qt backend (Qt 6 Widgets, on X11 and Wayland), included from the top-level CMakeLists.txt
# where the build is neither for Windows nor for the browser. The Linux program over it is
# cmake/Linux.cmake.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

# The Qt backend. Each way of showing the paint box is a view of its own; the build picks the beat
# clock's source and whether the X11 path is there, so the backend builds without timerfd or X11
# too (macOS, the BSDs).
add_library(ringwave_qt STATIC
  platform/qt/QtBackend.cpp
  platform/qt/FormWindow.cpp
  platform/qt/Accessibility.cpp
  platform/qt/StartupErrors.cpp
  platform/qt/PaintBoxWidget.cpp
  platform/qt/BackingStoreView.cpp
  platform/qt/ScaledView.cpp
  platform/qt/PreciseTimerClockSource.cpp
  platform/qt/WaylandTeardown.cpp)
target_link_libraries(ringwave_qt PUBLIC ringwave_platform PRIVATE Qt6::Widgets)

include(CheckSymbolExists)
check_symbol_exists(timerfd_create sys/timerfd.h RINGWAVE_HAVE_TIMERFD)
if(RINGWAVE_HAVE_TIMERFD)
  # glib, whose loop Qt runs by default, reads the timerfd as a source of its own.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
  target_sources(ringwave_qt PRIVATE
    platform/qt/TimerFdClockSource.cpp platform/qt/DefaultClockSourceTimerFd.cpp)
  target_link_libraries(ringwave_qt PRIVATE PkgConfig::GLIB)
else()
  target_sources(ringwave_qt PRIVATE platform/qt/DefaultClockSourcePortable.cpp)
endif()

# On X11 the paint box's picture lives in memory that the X server reads itself (MIT-SHM).
# Xlib's header only names the display Qt opened, to reach the same server on a connection of its
# own; the program does not link Xlib.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(XCB_SHM IMPORTED_TARGET xcb xcb-shm)
  pkg_check_modules(XLIB IMPORTED_TARGET x11)
endif()
if(XCB_SHM_FOUND AND XLIB_FOUND)
  target_sources(ringwave_qt PRIVATE
    platform/qt/X11SharedMemoryView.cpp platform/qt/X11SharedImage.cpp)
  target_link_libraries(ringwave_qt PRIVATE PkgConfig::XCB_SHM)
  target_include_directories(ringwave_qt SYSTEM PRIVATE
    $<TARGET_PROPERTY:PkgConfig::XLIB,INTERFACE_INCLUDE_DIRECTORIES>)
else()
  target_sources(ringwave_qt PRIVATE platform/qt/NoX11SharedMemoryView.cpp)
endif()

# On Wayland the paint box is a subsurface with buffers of its own; reaching the window's surface
# takes Qt's platform interface (qt6-base-private-dev). libwayland-client's headers only: the
# program calls the copy Qt's Wayland platform loaded (platform/qt/WaylandClient.h), so that a
# start on X11 does not load it.
if(PkgConfig_FOUND)
  pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
endif()
find_package(Qt6 QUIET COMPONENTS GuiPrivate)
if(WAYLAND_CLIENT_FOUND AND TARGET Qt6::GuiPrivate)
  target_sources(ringwave_qt PRIVATE platform/qt/WaylandShmView.cpp platform/qt/WaylandClient.cpp)
  target_include_directories(ringwave_qt SYSTEM PRIVATE
    $<TARGET_PROPERTY:PkgConfig::WAYLAND_CLIENT,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(ringwave_qt PRIVATE Qt6::GuiPrivate ${CMAKE_DL_LIBS})
else()
  target_sources(ringwave_qt PRIVATE platform/qt/NoWaylandShmView.cpp)
endif()
