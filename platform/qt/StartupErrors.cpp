// SPDX-License-Identifier: MIT
#include "platform/qt/StartupErrors.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ringwave::qt {

namespace {

constexpr std::string_view NoPlatformStart =
    "This application failed to start because no Qt platform plugin could be initialized";

// The text between the first pair of double quotes after prefix, when text starts with prefix.
std::optional<std::string> QuotedAfter(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  const auto open = text.find('"', prefix.size());
  const auto close = open == std::string_view::npos ? open : text.find('"', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(open + 1, close - open - 1));
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

struct WatchState {
  std::mutex Mutex;
  bool Watching = false;
  QtMessageHandler Previous = nullptr;
  std::vector<QtMessage> Held;
};

WatchState& State() {
  static WatchState state;
  return state;
}

// Prints a message as the handler in place before would have. Inside a message handler Qt's own
// output functions print raw text, to guard against recursion, so the handler is called directly.
void PassOn(const WatchState& state, QtMsgType type, const QMessageLogContext& context,
            const QString& text) {
  if (state.Previous != nullptr) {
    state.Previous(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

// Passes the held messages on and gives the handling back. Called with the state's mutex held,
// which the handler before never takes.
void StopWatching(WatchState& state) {
  state.Watching = false;
  qInstallMessageHandler(state.Previous);
  for (const QtMessage& held : state.Held) {
    const QMessageLogContext context(nullptr, 0, nullptr, held.Category.c_str());
    PassOn(state, held.Type, context, QString::fromStdString(held.Text));
  }
  state.Held.clear();
}

void WatchMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  WatchState& state = State();
  const std::lock_guard lock(state.Mutex);
  QtMessage message{.Type = type,
                    .Category = context.category != nullptr ? context.category : "default",
                    .Text = text.toStdString()};
  if (IsNoPlatformMessage(message)) {
    // An empty WAYLAND_DISPLAY names no display, as for libwayland.
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const bool waylandSet = waylandDisplay != nullptr && *waylandDisplay != '\0';
    const std::string line = NoPlatformLine(
        state.Held, waylandSet ? std::optional<std::string>(waylandDisplay) : std::nullopt);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Half-way through Qt's start-up nothing is left that a clean exit would have to run.
    std::_Exit(NoDisplayExitCode);
  }
  if (type != QtFatalMsg) {
    state.Held.push_back(std::move(message));
    return;
  }
  // Any other fatal message: what was held back, then the message itself; Qt aborts after it.
  StopWatching(state);
  PassOn(state, type, context, text);
}

}  // namespace

bool IsNoPlatformMessage(const QtMessage& message) {
  return message.Type == QtFatalMsg && message.Text.starts_with(NoPlatformStart);
}

std::string NoPlatformLine(std::span<const QtMessage> messages,
                           const std::optional<std::string>& waylandDisplay) {
  std::vector<std::string> displays;
  std::vector<std::string> problems;
  bool displayUnset = false;
  bool waylandTried = false;
  // A plugin that could not open its display then reports that it could not load: the display
  // says it all.
  bool pluginOwnsFailure = false;
  for (const QtMessage& message : messages) {
    const std::string_view text = message.Text;
    if (message.Category == "qt.qpa.xcb" && text.starts_with("could not connect to display")) {
      std::string_view name = text.substr(std::string_view("could not connect to display").size());
      while (name.starts_with(' ')) name.remove_prefix(1);
      if (name.empty()) {
        displayUnset = true;
      } else {
        displays.push_back("display " + Quoted(name));
      }
      pluginOwnsFailure = true;
    } else if (text.starts_with("Failed to create wl_display")) {
      displays.push_back("Wayland display " + Quoted(waylandDisplay.value_or("wayland-0")));
      waylandTried = true;
      pluginOwnsFailure = true;
    } else if (const auto missing = QuotedAfter(text, "Could not find the Qt platform plugin")) {
      problems.push_back("no Qt platform plugin " + Quoted(*missing) + " is installed");
    } else if (const auto failed = QuotedAfter(text, "Could not load the Qt platform plugin")) {
      if (!pluginOwnsFailure) {
        problems.push_back("the Qt platform plugin " + Quoted(*failed) + " cannot start");
      }
      pluginOwnsFailure = false;
    }
  }

  std::vector<std::string> parts;
  if (!displays.empty()) parts.push_back("cannot open " + Joined(displays, " or "));
  if (displayUnset) {
    if (!waylandTried && !waylandDisplay) {
      parts.push_back("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    } else {
      parts.push_back("DISPLAY is not set");
    }
  }
  parts.insert(parts.end(), problems.begin(), problems.end());
  if (parts.empty()) parts.push_back("no Qt platform plugin could start");
  return "ringwave: " + Joined(parts, "; ");
}

PlatformStartWatch::PlatformStartWatch() {
  WatchState& state = State();
  const std::lock_guard lock(state.Mutex);
  state.Watching = true;
  state.Previous = qInstallMessageHandler(WatchMessage);
}

PlatformStartWatch::~PlatformStartWatch() {
  Started();
}

void PlatformStartWatch::Started() {
  WatchState& state = State();
  const std::lock_guard lock(state.Mutex);
  if (state.Watching) StopWatching(state);
}

}  // namespace ringwave::qt
