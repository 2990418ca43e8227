// SPDX-License-Identifier: MIT
// The built program's start: its own command line, and a display it cannot open. Each case runs
// the program as a child with an environment of its own and reads its exit and its output.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/ProgramUnderTest.h"
#include "tests/e2e/support/XvfbSession.h"
#include "tests/support/ScratchDirectory.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

// A start that fails ends at once; the limit is for a machine busy with other work.
constexpr auto ExitLimit = 20s;

// A socket that is bound but never listens: whoever connects to it is refused at once.
class RefusingSocket {
 public:
  explicit RefusingSocket(int domain) : descriptor_(socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (descriptor_ < 0) throw std::runtime_error("socket() failed");
  }
  RefusingSocket(const RefusingSocket&) = delete;
  RefusingSocket& operator=(const RefusingSocket&) = delete;
  ~RefusingSocket() { close(descriptor_); }

  bool Bind(const sockaddr* address, socklen_t size) const {
    return bind(descriptor_, address, size) == 0;
  }

 private:
  int descriptor_;
};

// A Wayland display at an absolute path, the way WAYLAND_DISPLAY may name one, that refuses.
class RefusingWaylandDisplay {
 public:
  explicit RefusingWaylandDisplay(const std::filesystem::path& directory)
      : path_(directory / "wayland-refusing"), socket_(AF_UNIX) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.string().copy(address.sun_path, sizeof address.sun_path - 1);
    if (!socket_.Bind(reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
      throw std::runtime_error("cannot bind " + path_.string());
    }
  }
  std::string Name() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  RefusingSocket socket_;
};

// An X display over TCP, 127.0.0.1:N, whose port 6000 + N is held here and refuses.
class RefusingXDisplay {
 public:
  RefusingXDisplay() : socket_(AF_INET) {
    for (int number = 100; number < 200; ++number) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
      if (socket_.Bind(reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
        name_ = "127.0.0.1:" + std::to_string(number);
        return;
      }
    }
    throw std::runtime_error("no free port for a refusing X display");
  }
  const std::string& Name() const { return name_; }

 private:
  RefusingSocket socket_;
  std::string name_;
};

// A local X display number with no server.
std::string AbsentXDisplay() {
  for (int number = 900; number < 1000; ++number) {
    const std::string suffix = std::to_string(number);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + suffix) &&
        !std::filesystem::exists("/tmp/.X" + suffix + "-lock")) {
      return ":" + suffix;
    }
  }
  throw std::runtime_error("no free X display number");
}

std::string ProjectVersion() {
  const char* version = std::getenv("RINGWAVE_VERSION");
  if (version == nullptr)
    throw std::runtime_error("RINGWAVE_VERSION is not set: run through ctest");
  return version;
}

struct StartCase {
  const char* Name;
  std::vector<std::string> Arguments;
  // {wayland}, {refusing-x}, {absent-x} and {version} stand for what the test sets up.
  std::map<std::string, std::string> Environment;
  int ExitCode;
  std::string Output;
  bool OutputIsPrefix = false;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const StartCase& example, std::ostream* out) {
  *out << example.Name;
}

class StartTest : public ::testing::TestWithParam<StartCase> {
 protected:
  std::string Filled(std::string text) const {
    const std::map<std::string, std::string> values{{"{wayland}", wayland_.Name()},
                                                    {"{refusing-x}", refusingX_.Name()},
                                                    {"{absent-x}", absentX_},
                                                    {"{version}", ProjectVersion()}};
    for (const auto& [placeholder, value] : values) {
      for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
        text.replace(at, placeholder.size(), value);
    }
    return text;
  }

  testing::ScratchDirectory scratch_;
  RefusingWaylandDisplay wayland_{scratch_.Path()};
  RefusingXDisplay refusingX_;
  std::string absentX_ = AbsentXDisplay();
};

TEST_P(StartTest, EndsWithItsCodeAndOutput) {
  const StartCase& example = GetParam();
  const auto runtime = scratch_.Path() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // Nothing of the test's own session may choose the platform.
  EnvironmentChanges environment{{"DISPLAY", ""},
                                 {"WAYLAND_DISPLAY", ""},
                                 {"QT_QPA_PLATFORM", ""},
                                 {"XDG_SESSION_TYPE", ""},
                                 {"XDG_RUNTIME_DIR", runtime.string()}};
  for (const auto& [name, value] : example.Environment)
    environment.emplace_back(name, Filled(value));
  std::vector<std::string> commandLine{ProgramFromEnvironment().string()};
  for (const std::string& argument : example.Arguments) commandLine.push_back(Filled(argument));

  ChildProcess ringwave(commandLine, environment, scratch_.Path() / "ringwave.log");
  const auto status = ringwave.WaitForExit(ExitLimit);
  ASSERT_TRUE(status) << "still running after " << ExitLimit.count() << " s: " << ringwave.Output();
  EXPECT_EQ(status->Signal, 0) << ringwave.Output();
  EXPECT_EQ(status->Code, example.ExitCode) << ringwave.Output();
  const std::string expected = Filled(example.Output);
  if (example.OutputIsPrefix) {
    EXPECT_TRUE(ringwave.Output().starts_with(expected)) << ringwave.Output();
  } else {
    EXPECT_EQ(ringwave.Output(), expected);
  }
}

const StartCase Cases[] = {
    {"NoDisplayAtAll",
     {},
     {},
     1,
     "ringwave: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n"},
    {"XDisplayWithNoServer",
     {},
     {{"DISPLAY", "{absent-x}"}},
     1,
     "ringwave: cannot open display \"{absent-x}\"\n"},
    {"XDisplayRefuses",
     {},
     {{"DISPLAY", "{refusing-x}"}},
     1,
     "ringwave: cannot open display \"{refusing-x}\"\n"},
    {"DisplayOptionRefuses",
     {"-display", "{refusing-x}"},
     {{"DISPLAY", "{absent-x}"}},
     1,
     "ringwave: cannot open display \"{refusing-x}\"\n"},
    {"WaylandRefuses",
     {},
     {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "{wayland}"}},
     1,
     "ringwave: cannot open Wayland display \"{wayland}\"\n"},
    {"WaylandAndXRefuse",
     {},
     {{"QT_QPA_PLATFORM", "wayland;xcb"},
      {"WAYLAND_DISPLAY", "{wayland}"},
      {"DISPLAY", "{refusing-x}"}},
     1,
     "ringwave: cannot open Wayland display \"{wayland}\" or display \"{refusing-x}\"\n"},
    {"PlatformPluginMissing",
     {},
     {{"QT_QPA_PLATFORM", "nosuchplatform"}, {"DISPLAY", "{absent-x}"}},
     1,
     "ringwave: no Qt platform plugin \"nosuchplatform\" is installed\n"},
    // The program's own options are read before any display is opened: these never reach one.
    {"HelpWithoutADisplay", {"--help"}, {{"DISPLAY", "{absent-x}"}}, 0, "Usage: ringwave ", true},
    {"VersionWithoutADisplay",
     {"--version"},
     {{"DISPLAY", "{absent-x}"}},
     0,
     "ringwave {version}\n"},
    {"UnknownOption",
     {"--frobnicate"},
     {{"DISPLAY", "{absent-x}"}},
     2,
     "ringwave: unknown option \"--frobnicate\" (try --help)\n"},
    {"UnexpectedArgument",
     {"-platform", "xcb", "board.txt"},
     {{"DISPLAY", "{absent-x}"}},
     2,
     "ringwave: unexpected argument \"board.txt\" (try --help)\n"},
};

INSTANTIATE_TEST_SUITE_P(Environments, StartTest, ::testing::ValuesIn(Cases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// Qt's options reach Qt: the display comes from -display alone. What Qt says while the platform
// starts is held back until it is up, then printed as Qt prints it.
TEST(QtOptionsTest, ReachQtAndItsMessagesStillAppear) {
  XvfbSession server;
  ProgramOptions options;
  options.Arguments = {"-display", server.Display(), "-style", "nosuchstyle"};
  options.Environment = {{"DISPLAY", ""}};
  ProgramUnderTest ringwave(server, options);
  ringwave.Close();
  const auto status = ringwave.WaitForExit(ExitLimit);
  ASSERT_TRUE(status) << ringwave.Output();
  EXPECT_EQ(status->Code, 0) << ringwave.Output();
  EXPECT_NE(ringwave.Output().find("ringwave: QApplication: invalid style override 'nosuchstyle'"),
            std::string::npos)
      << ringwave.Output();
}

// On X11 the program loads nothing of Wayland's: libwayland-client and the libffi it brings would
// be mapped and relocated at every start, unused, and Form1 would show later for it. The process's
// mappings are read once Form1 has painted, with Qt's X11 platform and the paint box's view up.
TEST(StartOnX11Test, MapsNoWaylandLibrary) {
  if (std::getenv("RINGWAVE_LAUNCHER") != nullptr) {
    GTEST_SKIP() << "the program runs through a launcher, whose process is not the program's";
  }
  XvfbSession server;
  const ProgramUnderTest ringwave(server);
  std::ifstream maps("/proc/" + std::to_string(ringwave.Pid()) + "/maps");
  ASSERT_TRUE(maps) << "cannot read the mappings of process " << ringwave.Pid();
  bool mapsQtsX11Platform = false;
  std::vector<std::string> waylandMappings;
  for (std::string line; std::getline(maps, line);) {
    if (line.find("libqxcb.so") != std::string::npos) mapsQtsX11Platform = true;
    if (line.find("libwayland") != std::string::npos || line.find("libffi") != std::string::npos)
      waylandMappings.push_back(line);
  }
  EXPECT_TRUE(mapsQtsX11Platform) << "Qt's X11 platform plugin is not among the mappings";
  EXPECT_EQ(waylandMappings, std::vector<std::string>{});
}

}  // namespace
}  // namespace ringwave::e2e
