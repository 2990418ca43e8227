// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QtGlobal>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/StartupErrors.h"

namespace ringwave::qt {
namespace {

// Checks how the messages Qt logs while a start fails become a single line for the user, and how a
// watch object holds messages back until the outcome is known. Small builders produce messages in
// Qt's wording, and a table of cases feeds them to NoPlatformLine together with a Wayland display
// name. The tests of a fatal end run the watch in a child process and match its stderr. The
// remaining ones stay in the test process and capture stderr before and after the watch lets go.
const QtMessage NoPlatform{QtFatalMsg, "default",
                           "This application failed to start because no Qt platform plugin could "
                           "be initialized. Reinstalling the application may fix this problem.\n\n"
                           "Available platform plugins are: offscreen, wayland, xcb."};

QtMessage Warning(const char* category, const char* text) {
  return {QtWarningMsg, category, text};
}

QtMessage XcbCannotConnect(const char* display) {
  // The joined string is a temporary that lasts until the return statement ends, long enough for
  // Warning to build the message from its pointer. An empty display leaves the text ending in
  // "display ", which the cases below use for an unset DISPLAY.
  return Warning("qt.qpa.xcb", (std::string("could not connect to display ") + display).c_str());
}

QtMessage PluginNotLoaded(const char* plugin) {
  return Warning("qt.qpa.plugin", (std::string("Could not load the Qt platform plugin \"") +
                                   plugin + "\" in \"\" even though it was found.")
                                      .c_str());
}

// This constant and the next are initialised at run time, in the order they are defined, and
// LineCases copies them. They must therefore stay above that table.
const QtMessage WaylandCannotConnect =
    Warning("default", "Failed to create wl_display (No such file or directory)");
const QtMessage RuntimeDirectoryUnset = Warning(
    "default", "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");

struct LineCase {
  const char* Name;
  std::vector<QtMessage> Messages;
  // nullopt stands for an unset variable, which differs from a set one: after a Wayland failure
  // the expected line then falls back to "wayland-0".
  std::optional<std::string> WaylandDisplay;
  const char* Line;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const LineCase& example, std::ostream* out) {
  *out << example.Name;
}

class NoPlatformLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(NoPlatformLineTest, NamesWhatTheStartTried) {
  EXPECT_EQ(NoPlatformLine(GetParam().Messages, GetParam().WaylandDisplay), GetParam().Line);
}

// Messages stand in the order the start logged them, and the line follows that order. "Could not
// load" adds a "cannot start" clause only for a plugin that gave no reason of its own: in
// DisplayThenPluginThatCannotStart, xcb is covered by its display ":2", so eglfs alone gets the
// clause. Two displays that were named join with "or", while an empty X display after a Wayland
// failure becomes the separate clause "DISPLAY is not set".
const LineCase LineCases[] = {
    {"NothingSet",
     {XcbCannotConnect(""), PluginNotLoaded("xcb")},
     std::nullopt,
     "ringwave: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
    {"XDisplayAbsent",
     {XcbCannotConnect(":999"), PluginNotLoaded("xcb")},
     std::nullopt,
     "ringwave: cannot open display \":999\""},
    {"OtherMessagesBetween",
     {RuntimeDirectoryUnset, XcbCannotConnect("host:3.0"), RuntimeDirectoryUnset,
      PluginNotLoaded("xcb")},
     std::nullopt,
     "ringwave: cannot open display \"host:3.0\""},
    {"WaylandRefuses",
     {WaylandCannotConnect, PluginNotLoaded("wayland")},
     "/run/user/1000/wayland-1",
     "ringwave: cannot open Wayland display \"/run/user/1000/wayland-1\""},
    {"WaylandUnset",
     {WaylandCannotConnect, PluginNotLoaded("wayland")},
     std::nullopt,
     "ringwave: cannot open Wayland display \"wayland-0\""},
    {"WaylandThenX",
     {WaylandCannotConnect, PluginNotLoaded("wayland"), XcbCannotConnect(":1"),
      PluginNotLoaded("xcb")},
     "wayland-5",
     "ringwave: cannot open Wayland display \"wayland-5\" or display \":1\""},
    {"WaylandThenXUnset",
     {WaylandCannotConnect, PluginNotLoaded("wayland"), XcbCannotConnect(""),
      PluginNotLoaded("xcb")},
     "wayland-5",
     "ringwave: cannot open Wayland display \"wayland-5\"; DISPLAY is not set"},
    // WAYLAND_DISPLAY is set, but the platform asked for is X11 alone.
    {"XUnsetWaylandSet",
     {XcbCannotConnect(""), PluginNotLoaded("xcb")},
     "wayland-0",
     "ringwave: DISPLAY is not set"},
    {"PluginMissing",
     {Warning("qt.qpa.plugin", "Could not find the Qt platform plugin \"bogus\" in \"\"")},
     std::nullopt,
     "ringwave: no Qt platform plugin \"bogus\" is installed"},
    // A plugin that fails without saying why: its library did not load, say.
    {"PluginCannotStart",
     {PluginNotLoaded("xcb")},
     std::nullopt,
     "ringwave: the Qt platform plugin \"xcb\" cannot start"},
    {"DisplayThenPluginThatCannotStart",
     {XcbCannotConnect(":2"), PluginNotLoaded("xcb"), PluginNotLoaded("eglfs")},
     std::nullopt,
     "ringwave: cannot open display \":2\"; the Qt platform plugin \"eglfs\" cannot start"},
    {"NothingRecognised",
     {RuntimeDirectoryUnset},
     std::nullopt,
     "ringwave: no Qt platform plugin could start"},
};

// The case's name becomes the last part of the test's name, so GoogleTest needs it to be unique,
// not empty and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(StartUps, NoPlatformLineTest, ::testing::ValuesIn(LineCases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST(NoPlatformMessageTest, OnlyTheFatalMessageForNoPluginAtAll) {
  EXPECT_TRUE(IsNoPlatformMessage(NoPlatform));
  // Same text with a lower severity, then fatal severity with other texts: the match needs both
  // the type and the wording.
  EXPECT_FALSE(IsNoPlatformMessage({QtWarningMsg, "default", NoPlatform.Text}));
  EXPECT_FALSE(IsNoPlatformMessage({QtFatalMsg, "default", "Could not find DRM device!"}));
  EXPECT_FALSE(IsNoPlatformMessage(
      {QtFatalMsg, "default", "The X11 connection broke (error 1). Did the X11 server die?"}));
}

// The watch itself, in a child process of its own where it ends the program.
using PlatformStartWatchDeathTest = ::testing::Test;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, so the child process is
// started before other tests can leave threads running.
TEST_F(PlatformStartWatchDeathTest, NoPlatformIsOneLineAndExitCodeOne) {
  // The pattern is anchored at both ends, so the one line must be all that reaches stderr: neither
  // the held XDG_RUNTIME_DIR warning nor Qt's own fatal text may appear beside it.
  EXPECT_EXIT(
      {
        PlatformStartWatch watch;
        qWarning("QStandardPaths: XDG_RUNTIME_DIR not set");
        QMessageLogger(nullptr, 0, nullptr, "qt.qpa.xcb")
            .warning("could not connect to display :999");
        qFatal("%s", NoPlatform.Text.c_str());
      },
      ::testing::ExitedWithCode(NoDisplayExitCode), "^ringwave: cannot open display \":999\"\n$");
}

TEST_F(PlatformStartWatchDeathTest, AnyOtherFatalMessageAbortsAfterWhatWasHeldBack) {
  // Any exit code but zero, or a signal, counts as death here, so the pattern carries the check on
  // order: the held warning comes first, and the optional group lets further output stand between
  // it and the fatal text.
  EXPECT_DEATH(
      {
        PlatformStartWatch watch;
        qWarning("held back until now");
        qFatal("Could not find DRM device!");
      },
      "held back until now\n(.*\n)?.*Could not find DRM device!");
}

TEST(PlatformStartWatchTest, HoldsMessagesUntilThePlatformHasStarted) {
  PlatformStartWatch watch;
  ::testing::internal::CaptureStderr();
  qWarning("first");
  QMessageLogger(nullptr, 0, nullptr, "qt.qpa.xcb").warning("second");
  // Reading the capture also ends it, and captures can't be nested, so this has to come before the
  // second one begins. It must also precede Started, or the released messages would land in the
  // wrong string.
  const std::string whileStarting = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  watch.Started();
  qWarning("after");
  const std::string afterwards = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(whileStarting, "");
  const auto first = afterwards.find("first");
  // Qt's default message pattern puts any category other than "default" before the text, so
  // finding the prefix shows that the category was kept while the message was held.
  const auto second = afterwards.find("qt.qpa.xcb: second");
  const auto after = afterwards.find("after");
  // npos is the largest value of its type, so a missing "after" would pass the order check below.
  // These assertions rule that out first.
  ASSERT_NE(first, std::string::npos) << afterwards;
  ASSERT_NE(second, std::string::npos) << afterwards;
  ASSERT_NE(after, std::string::npos) << afterwards;
  EXPECT_LT(first, second);
  EXPECT_LT(second, after);
}

TEST(PlatformStartWatchTest, GoingAwayPassesOnWhatItHeld) {
  ::testing::internal::CaptureStderr();
  {
    // The inner scope destroys the watch without a call to Started while stderr is still being
    // captured, so only its destructor can have passed the message on.
    PlatformStartWatch watch;
    qWarning("held while the application failed to construct");
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "held while the application failed to construct"),
            std::string::npos);
}

}  // namespace
}  // namespace ringwave::qt
