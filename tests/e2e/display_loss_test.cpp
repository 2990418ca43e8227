// The built program on its own Xvfb; the X server then goes away. The program must end by itself,
// soon, with a non-zero code and a message that says what happened.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ringwave {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto StartTimeout = 10s;
constexpr auto ExitTimeout = 5s;

// A child process that is killed, if it still runs, when this goes out of scope.
class ChildProcess {
 public:
  // Starts argv[0], found on PATH, with DISPLAY set when display is given. Its standard output and
  // standard error go to errorPath, or to /dev/null when that is empty; keepOpen is dup2'ed to
  // descriptor 3 when not -1.
  ChildProcess(const std::vector<std::string>& argv, const std::string& display,
               const std::string& errorPath, int keepOpen = -1) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "DISPLAY=", 8) != 0) environment.emplace_back(*entry);
    }
    if (!display.empty()) environment.push_back("DISPLAY=" + display);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* output = errorPath.empty() ? "/dev/null" : errorPath.c_str();
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (keepOpen >= 0) posix_spawn_file_actions_adddup2(&actions, keepOpen, 3);
    const auto arguments = Pointers(argv);
    const auto variables = Pointers(environment);
    const int failed = posix_spawnp(&pid_, argv.front().c_str(), &actions, nullptr,
                                    arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) pid_ = -1;
  }

  ~ChildProcess() {
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // The wait status once the process has ended within the timeout; nullopt while it still runs.
  std::optional<int> WaitFor(Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      } else if (Clock::now() >= deadline) {
        break;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return status_;
  }

  void Signal(int signal) const { kill(pid_, signal); }

 private:
  static std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const auto& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A private X server on a display number it chooses itself, so tests never meet another's.
class PrivateXvfb {
 public:
  PrivateXvfb() {
    int ends[2];
    if (pipe(ends) != 0) return;
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                             "1920x1080x24", "-nolisten", "tcp"},
                    "", "", ends[1]);
    close(ends[1]);
    std::string number;
    pollfd waiting{.fd = ends[0], .events = POLLIN, .revents = 0};
    const auto deadline = Clock::now() + StartTimeout;
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
      if (poll(&waiting, 1, 100) <= 0) continue;
      char buffer[16];
      const auto length = read(ends[0], buffer, sizeof buffer);
      if (length <= 0) break;
      number.append(buffer, static_cast<std::size_t>(length));
    }
    close(ends[0]);
    if (number.find('\n') != std::string::npos)
      display_ = ":" + number.substr(0, number.find('\n'));
  }

  // Empty when the server did not come up.
  const std::string& Display() const { return display_; }
  ChildProcess& Process() { return *server_; }

 private:
  std::optional<ChildProcess> server_;
  std::string display_;
};

// Runs an X tool to its end; true when it exits with 0 in time.
bool RunTool(const std::vector<std::string>& argv, const std::string& display) {
  ChildProcess tool(argv, display, "");
  const auto status = tool.WaitFor(StartTimeout);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Times the main thread has gone to sleep; it wakes every beat while the pattern moves.
long MainThreadSleeps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  }
  return -1;
}

struct DisplayLoss {
  const char* Name;
  bool Animating;  // pressed first, so the beat clock runs when the server goes
  int ServerSignal;
};

class DisplayLossTest : public ::testing::TestWithParam<DisplayLoss> {};

TEST_P(DisplayLossTest, ProgramExitsWithAMessageAndANonZeroCode) {
  const char* program = std::getenv("RINGWAVE_PROGRAM");
  ASSERT_NE(program, nullptr) << "RINGWAVE_PROGRAM must name the built ringwave";

  PrivateXvfb server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  char errorPath[] = "/tmp/ringwave-display-loss-XXXXXX";
  const int errorFile = mkstemp(errorPath);
  ASSERT_GE(errorFile, 0);
  close(errorFile);

  ChildProcess ringwave({program}, server.Display(), errorPath);
  ASSERT_TRUE(ringwave.Started());
  ASSERT_TRUE(RunTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$"},
                      server.Display()))
      << "the window did not appear";

  if (GetParam().Animating) {
    ASSERT_TRUE(RunTool({"xdotool", "search", "--onlyvisible", "--name", "^Form1$", "mousemove",
                         "--window", "%1", "236", "564", "click", "1"},
                        server.Display()));
    const long before = MainThreadSleeps(ringwave.Pid());
    std::this_thread::sleep_for(500ms);
    // 32 beats in that time; a sleeping clock would give next to none.
    ASSERT_GE(MainThreadSleeps(ringwave.Pid()) - before, 16) << "the press did not start the beats";
  }

  server.Process().Signal(GetParam().ServerSignal);
  const auto status = ringwave.WaitFor(ExitTimeout);
  const std::string errors = ReadFile(errorPath);
  unlink(errorPath);

  ASSERT_TRUE(status) << "still running " << ExitTimeout.count()
                      << " s after the X server went away";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << errors;
  EXPECT_NE(WEXITSTATUS(*status), 0);
  EXPECT_NE(errors.find("X11 connection broke"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(ServerEnds, DisplayLossTest,
                         ::testing::Values(DisplayLoss{"WaitingForAPress_ServerTerminated", false,
                                                       SIGTERM},
                                           DisplayLoss{"Animating_ServerKilled", true, SIGKILL}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ringwave
