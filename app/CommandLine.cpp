// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/About.h"
#include "app/Version.h"

namespace ringwave {

namespace {

// Qt's own options, as Qt 6 reads them: QGuiApplication, QApplication and the X11 platform.
// Qt accepts each with one dash or two.
constexpr std::array QtOptionsWithValue{"platform",
                                        "platformpluginpath",
                                        "platformtheme",
                                        "plugin",
                                        "qwindowgeometry",
                                        "geometry",
                                        "qwindowtitle",
                                        "title",
                                        "qwindowicon",
                                        "icon",
                                        "session",
                                        "style",
                                        "stylesheet",
                                        "display",
                                        "name",
                                        "visual"};
constexpr std::array QtFlags{"reverse", "widgetcount", "nograb", "dograb", "testability"};
// Options Qt takes as -option=value.
constexpr std::array QtOptionsWithJoinedValue{"style=", "stylesheet=", "qmljsdebugger="};

constexpr std::string_view UsageLine = "Usage: ringwave [--help | --version | Qt option...]\n\n";

constexpr std::string_view UseAndOptions =
    "\nThe program opens one window, \"Form1\". Button1 is pressed by a click, or by\n"
    "Space or Enter while it has the focus. Closing the window ends the program.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Qt's own options work too, for instance -platform xcb|wayland, -display :0,\n"
    "-style NAME, -reverse. QT_QPA_PLATFORM chooses the platform and QT_SCALE_FACTOR\n"
    "scales the window.\n"
    "\n"
    "Exit codes: 0 when the window was closed, 1 when it could not be opened (no display) or\n"
    "standard output would not take the help or the version, 2 for a command line it does not\n"
    "understand.\n";

// The option's name without its leading dash or two; empty for an argument that is no option.
std::string_view OptionName(std::string_view argument) {
  // A lone dash is too short to name an option, so it gives the empty name just as a plain word
  // does.
  if (argument.size() < 2 || argument[0] != '-') return {};
  // Both -platform and --platform give "platform". Of three dashes one stays, so the name matches
  // no table, and a bare -- leaves nothing.
  argument.remove_prefix(argument[1] == '-' ? 2 : 1);
  return argument;
}

// The whole name has to match, so "styles" is not taken for "style".
template <std::size_t Count>
bool IsOneOf(std::string_view name, const std::array<const char*, Count>& names) {
  return std::ranges::any_of(names, [&](std::string_view candidate) { return name == candidate; });
}

// The prefixes end in an equals sign, so "style=fusion" matches and a bare "style" does not;
// whatever follows the sign, even nothing, is accepted.
template <std::size_t Count>
bool StartsWithOneOf(std::string_view name, const std::array<const char*, Count>& prefixes) {
  return std::ranges::any_of(prefixes,
                             [&](std::string_view prefix) { return name.starts_with(prefix); });
}

CommandLine Refused(std::string text) {
  return {.Action = CommandLineAction::Refuse, .Text = std::move(text)};
}

}  // namespace

// Walks from left to right, and the first argument that settles the matter wins: --help before an
// unknown option prints the help, after it the refusal stands.
CommandLine ReadCommandLine(std::span<const char* const> arguments) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    // Compared with its dashes on, so -help with one dash is no request for help; it goes on to
    // the option tables and is refused as unknown.
    if (argument == "--help" || argument == "-h") {
      return {
          .Action = CommandLineAction::ShowHelp,
          .Text = std::string(UsageLine) + std::string(Description) + std::string(UseAndOptions)};
    }
    if (argument == "--version") {
      return {.Action = CommandLineAction::ShowVersion,
              .Text = "ringwave " + std::string(Version) + "\n"};
    }
    const std::string_view name = OptionName(argument);
    if (IsOneOf(name, QtOptionsWithValue)) {
      // The value must be a separate argument, so an option that comes last has none.
      if (index + 1 == arguments.size()) {
        return Refused("ringwave: option \"" + std::string(argument) + "\" needs a value");
      }
      // Steps over the value unread, so in "-title --help" the second word is a title and no
      // request for help.
      ++index;
    } else if (!IsOneOf(name, QtFlags) && !StartsWithOneOf(name, QtOptionsWithJoinedValue)) {
      const std::string quoted = "\"" + std::string(argument) + "\"";
      // The name is empty for a plain word, a lone dash or a bare --, none of which names an
      // option.
      return Refused(name.empty() ? "ringwave: unexpected argument " + quoted + " (try --help)"
                                  : "ringwave: unknown option " + quoted + " (try --help)");
    }
  }
  // Nothing was refused or asked for: the defaults stand, Run with an empty Text.
  return {};
}

}  // namespace ringwave
