// SPDX-License-Identifier: MIT
#include "tests/e2e/support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

// Starts a program with its output going to a file and follows it until it is reaped. The
// constructor spawns the child; WaitForExit, Terminate and the destructor all learn of its end
// through Reap, which stores it in status_. Once status_ is set, the process id is neither waited
// on nor signalled again, since the system may reuse it.
extern char** environ;

namespace ringwave::e2e {

namespace {

std::vector<std::string> MergedEnvironment(const EnvironmentChanges& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // Changes apply in order, so a later entry for the same name wins: DISPLAY emptied first and
  // then set to ":900" ends as DISPLAY=:900.
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  std::vector<std::string> merged;
  for (const auto& [name, value] : variables) merged.push_back(name + "=" + value);
  return merged;
}

// The pointers borrow the strings' own buffers, so texts must stay alive and unchanged until the
// spawn is done.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const EnvironmentChanges& environment,
                           const std::filesystem::path& outputFile)
    : outputFile_(outputFile) {
  if (arguments.empty()) throw std::invalid_argument("no program to start");
  std::vector<std::string> argumentTexts = arguments;
  std::vector<std::string> environmentTexts = MergedEnvironment(environment);
  auto argv = NullTerminated(argumentTexts);
  auto envp = NullTerminated(environmentTexts);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // This must follow the opening of standard output: both streams then share one file offset and
  // do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int result = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number, which is why result and not errno is described.
  if (result != 0) {
    throw std::runtime_error("cannot start " + arguments.front() + ": " + std::strerror(result));
  }
}

ChildProcess::~ChildProcess() {
  if (!status_) Terminate();
}

bool ChildProcess::Reap(int flags) {
  if (status_) return true;
  int raw = 0;
  const pid_t reaped = waitpid(pid_, &raw, flags);
  // With WNOHANG, waitpid gives 0 while the child still runs.
  if (reaped != pid_) return false;
  if (WIFEXITED(raw)) {
    status_ = ExitStatus{.Code = WEXITSTATUS(raw), .Signal = 0};
  } else if (WIFSIGNALED(raw)) {
    status_ = ExitStatus{.Code = -1, .Signal = WTERMSIG(raw)};
  } else {
    return false;
  }
  return true;
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Reap comes before the deadline check, so a limit of 0 ms still polls once.
  while (!Reap(WNOHANG)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status_;
}

ExitStatus ChildProcess::Terminate(std::chrono::milliseconds limit) {
  if (Reap(WNOHANG)) return *status_;
  kill(pid_, SIGTERM);
  if (WaitForExit(limit)) return *status_;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait may block without a limit.
  Reap(0);
  return *status_;
}

std::string ChildProcess::Output() const {
  std::ifstream file(outputFile_);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace ringwave::e2e
