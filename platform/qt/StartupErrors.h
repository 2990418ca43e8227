// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <optional>
#include <span>
#include <string>

namespace ringwave::qt {

// One message from Qt, as its message handler receives it.
struct QtMessage {
  QtMsgType Type = QtWarningMsg;
  std::string Category;
  std::string Text;
};

// Whether this is Qt's fatal message for a start-up in which no platform plugin could start.
bool IsNoPlatformMessage(const QtMessage& message);

// The one line that says what the start-up tried, from what Qt reported on the way: the displays
// it could not open, the platform plugins it could not find or start. waylandDisplay is
// WAYLAND_DISPLAY, nullopt when unset.
std::string NoPlatformLine(std::span<const QtMessage> messages,
                           const std::optional<std::string>& waylandDisplay);

// Watches the start of Qt's platform plugin, from its construction until Started. When no plugin
// can start, Qt aborts with several lines that end in "Reinstalling the application may fix this
// problem", which reads as a broken install and is reported like a crash; this prints one line
// instead, such as `ringwave: cannot open display ":1"`, and ends the program with exit code 1.
// Qt's messages meanwhile are held back and, once the platform is up, passed on as Qt would have
// printed them; any other fatal message keeps Qt's own behaviour.
class PlatformStartWatch {
 public:
  PlatformStartWatch();
  PlatformStartWatch(const PlatformStartWatch&) = delete;
  PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;
  ~PlatformStartWatch();

  // The platform is up: what was held back is printed now, and Qt's messages go their own way.
  void Started();
};

// The exit code of a program that found no display to open.
inline constexpr int NoDisplayExitCode = 1;

}  // namespace ringwave::qt
