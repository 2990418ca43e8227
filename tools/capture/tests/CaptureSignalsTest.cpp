// SPDX-License-Identifier: MIT
// A long run stopped by a signal while it writes: what it says, its exit code, what it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "tools/capture/tests/CaptureTestSupport.h"
#include "tools/capture/tests/CaptureToolPath.h"

extern char** environ;

namespace ringwave::capture::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Long enough to be waited for on the slowest machine; a stop that does not come fails the test.
constexpr auto Patience = std::chrono::seconds(60);
// Beats enough for hours: only the signal ends the run.
const std::vector<std::string> EndlessRun{"--beats", "2000000000"};

// The tool started as a process of its own, in the scratch directory, with the signals at their
// defaults; its standard error goes to a file.
class RunningTool {
 public:
  RunningTool(const std::vector<std::string>& arguments, const ScratchDirectory& scratch,
              const std::vector<std::string>& prefix) {
    std::vector<std::string> words = prefix;
    words.push_back(CaptureToolPath);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, scratch.Path().c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto error = (streams_ / "err").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~RunningTool() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  pid_t Pid() const { return pid_; }
  bool Exited() {
    int status = 0;
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }
  // Its wait status once it ended within the patience, else none.
  std::optional<int> Wait() {
    const auto deadline = Clock::now() + Patience;
    while (!Exited() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
  }
  std::string Error() const { return FileBytes(streams_ / "err"); }

 private:
  ScratchDirectory streams_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Whether the process has a file open in the directory that has no name and holds bytes: an
// O_TMPFILE being written.
bool WritesAnUnnamedFile(pid_t pid, const fs::path& directory) {
  std::error_code error;
  const auto descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : fs::directory_iterator(descriptors, error)) {
    const auto target = fs::read_symlink(entry.path(), error).native();
    struct stat status {};
    if (!error && target.starts_with(directory.native() + "/") && target.ends_with(" (deleted)") &&
        stat(entry.path().c_str(), &status) == 0 && status.st_size > 0) {
      return true;
    }
  }
  return false;
}

// Whether some file whose name starts so, anywhere below the directory, holds bytes.
bool HasFileStarting(const fs::path& directory, const std::string& start) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(directory, error)) {
    if (entry.path().filename().native().starts_with(start) && entry.is_regular_file(error) &&
        entry.file_size(error) > 0) {
      return true;
    }
  }
  return false;
}

// The beat the stop line names, when the error is that one line for this signal, else none: "...
// stopped by SIGTERM at beat B of 2000000000, no file written", and what went to a FIFO.
std::optional<std::int64_t> StoppedBeat(const std::string& error, int signal, bool toFifo) {
  const auto start =
      "ringwave-capture: stopped by SIG" + std::string(sigabbrev_np(signal)) + " at beat ";
  const std::string end = std::string(" of 2000000000, no file written") +
                          (toFifo ? "; part of the run went to fifo.csv" : "") + "\n";
  if (!error.starts_with(start) || !error.ends_with(end)) return std::nullopt;
  const auto digits = error.substr(start.size(), error.size() - start.size() - end.size());
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(digits);
}

struct SignalCase {
  std::string Name;
  int Signal;
  std::vector<std::string> Outputs;  // after the endless run's beats
  // How the test sees that the write has begun.
  enum class Begun { UnnamedFile, NamedTemporary, Frame, Reader, StalledReader } Sign;
  std::vector<std::string> Prefix = {};
  // An existing file of that name, which a stopped run must leave as it was.
  std::string Existing = {};
};

void PrintTo(const SignalCase& row, std::ostream* out) {
  *out << row.Name;
}

const SignalCase SignalCases[] = {
    {"TermDuringTracePngAndIcons",
     SIGTERM,
     {"--trace", "trace.csv", "--png", "board.png", "--icon", "icons"},
     SignalCase::Begun::UnnamedFile},
    {"IntDuringVideo", SIGINT, {"--video", "run.mkv"}, SignalCase::Begun::UnnamedFile},
    {"HupDuringFramesAndGif",
     SIGHUP,
     {"--frames", "frames", "--gif", "run.gif"},
     SignalCase::Begun::Frame},
    {"TermOverAnExistingTrace",
     SIGTERM,
     {"--trace", "trace.csv"},
     SignalCase::Begun::UnnamedFile,
     {},
     "trace.csv"},
    {"TermDuringTraceToAFifo", SIGTERM, {"--trace", "fifo.csv"}, SignalCase::Begun::Reader},
    // The reader opened the FIFO and reads nothing: the tool waits in a write that never ends.
    {"IntWhileAWriteWaitsOnAFifo",
     SIGINT,
     {"--trace", "fifo.csv"},
     SignalCase::Begun::StalledReader},
    {"HupWithoutProcFdNamedTemporary",
     SIGHUP,
     {"--trace", "trace.csv"},
     SignalCase::Begun::NamedTemporary,
     WithoutProcFd},
    // No tool can catch it; with O_TMPFILE it still leaves nothing that can be seen.
    {"KillDuringTrace", SIGKILL, {"--trace", "trace.csv"}, SignalCase::Begun::UnnamedFile},
};

class CaptureSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CaptureSignalTest, RemovesWhatItMadeSaysWhereItStoppedAndExitsWith128PlusN) {
  const auto& row = GetParam();
  if (!row.Prefix.empty()) {
    if (const auto why = WhyNoMountNamespace(); !why.empty()) GTEST_SKIP() << why;
  }
  const ScratchDirectory scratch;
  const std::string older = "an older trace\n";
  if (!row.Existing.empty()) std::ofstream(scratch / row.Existing) << older;
  std::optional<FifoReader> reader;
  int stalled = -1;
  if (row.Sign == SignalCase::Begun::Reader || row.Sign == SignalCase::Begun::StalledReader) {
    mkfifo((scratch / "fifo.csv").c_str(), 0644);
  }
  if (row.Sign == SignalCase::Begun::Reader) reader.emplace(scratch / "fifo.csv");
  if (row.Sign == SignalCase::Begun::StalledReader) {
    stalled = open((scratch / "fifo.csv").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(stalled, 0);
  }
  const auto before = scratch.Entries();

  auto arguments = EndlessRun;
  arguments.insert(arguments.end(), row.Outputs.begin(), row.Outputs.end());
  RunningTool tool(arguments, scratch, row.Prefix);
  ASSERT_GT(tool.Pid(), 0);
  const std::function<bool()> begun = [&] {
    switch (row.Sign) {
      case SignalCase::Begun::UnnamedFile:
        return WritesAnUnnamedFile(tool.Pid(), scratch.Path());
      case SignalCase::Begun::NamedTemporary:
        return HasFileStarting(scratch.Path(), ".ringwave-capture-");
      case SignalCase::Begun::Frame:
        return HasFileStarting(scratch.Path(), "frame-");
      case SignalCase::Begun::Reader:
        return reader->BytesRead() > 0;
      case SignalCase::Begun::StalledReader: {
        // The pipe is full: the tool's next write waits.
        int queued = 0;
        return ioctl(stalled, FIONREAD, &queued) == 0 && queued > 0 &&
               queued >= fcntl(stalled, F_GETPIPE_SZ);
      }
    }
    return false;
  };
  const auto deadline = Clock::now() + Patience;
  while (!begun() && !tool.Exited() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(begun()) << "the write never began: " << tool.Error();

  ASSERT_EQ(kill(tool.Pid(), row.Signal), 0);
  const auto status = tool.Wait();
  ASSERT_TRUE(status) << "the tool did not stop";
  const auto error = tool.Error();
  if (row.Signal == SIGKILL) {
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
  } else {
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 128 + row.Signal);
    EXPECT_TRUE(StoppedBeat(error, row.Signal, reader.has_value() || stalled >= 0)) << error;
  }
  if (stalled >= 0) close(stalled);
  EXPECT_EQ(scratch.Entries(), before);
  if (!row.Existing.empty()) {
    EXPECT_EQ(FileBytes(scratch / row.Existing), older);
  }

  if (reader) {
    // What the reader got is the start of the trace, up to where the run stopped: the rows of
    // the beat it was serving may have gone out too.
    const auto got = reader->Finish();
    const auto beat = StoppedBeat(error, row.Signal, true);
    ASSERT_TRUE(beat);
    const ScratchDirectory reference;
    const auto result =
        RunCaptureTool({"--beats", std::to_string(*beat + 1), "--trace", "trace.csv"}, reference);
    ASSERT_EQ(result.ExitCode, 0) << result.Error;
    const auto whole = FileBytes(reference / "trace.csv");
    EXPECT_GT(got.size(), 0u);
    EXPECT_EQ(whole.substr(0, got.size()), got);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureSignalTest, ::testing::ValuesIn(SignalCases),
                         [](const auto& instance) { return instance.param.Name; });

// Waits until the condition holds or the patience is out; returns whether it holds.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + Patience;
  while (!condition() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

// A stopped run beside files that others made: it removes only what it made, a folder only when
// it is empty then, and its line says what stays.
struct BesideCase {
  std::string Name;
  std::string Frames;  // the run's --frames
  // Makes what is there before the run starts.
  std::function<void(const ScratchDirectory&)> Before;
  // What others do while the run goes, once it has begun writing.
  std::function<void(const ScratchDirectory&)> Meanwhile;
  std::string LineEnd;  // how the stop line ends
  // What the scratch directory must hold afterwards: each file by its name, with its bytes, or for
  // "frames of N beats", the frames a run of N beats writes.
  std::map<std::string, std::string> After;
  std::int32_t OthersBeats = 0;
};

void PrintTo(const BesideCase& row, std::ostream* out) {
  *out << row.Name;
}

std::map<std::string, std::string> FilesBelow(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_directory()) {
      files[fs::relative(entry.path(), directory).native()] = FileBytes(entry.path());
    }
  }
  return files;
}

const BesideCase BesideCases[] = {
    // The run made fr/; another run put its 21 frames there, the user a note.
    {"AnotherRunsFramesAndTheUsersNote",
     "fr",
     [](const ScratchDirectory&) {},
     [](const ScratchDirectory& scratch) {
       const auto result = RunCaptureTool({"--beats", "20", "--frames", "fr"}, scratch);
       EXPECT_EQ(result.ExitCode, 0) << result.Error;
       std::ofstream(scratch / "fr/mynotes.txt") << "the user's\n";
     },
     ", no file written; left the folder fr, which it made, for the files others put there\n",
     {{"fr/mynotes.txt", "the user's\n"}},
     20},
    // fr/ was there with older frames: they stay as they were, and the line says no file was
    // written, which is true.
    {"OlderFramesInAFolderThatWasThere",
     "fr",
     [](const ScratchDirectory& scratch) {
       fs::create_directory(scratch / "fr");
       std::ofstream(scratch / "fr/frame-000001.png") << "an older frame\n";
       std::ofstream(scratch / "fr/frame-000099.png") << "another older frame\n";
     },
     [](const ScratchDirectory&) {},
     ", no file written\n",
     {{"fr/frame-000001.png", "an older frame\n"},
      {"fr/frame-000099.png", "another older frame\n"}}},
    // Both folders the run made go, not just the first.
    {"EachFolderItMade",
     "x/../fr",
     [](const ScratchDirectory&) {},
     [](const ScratchDirectory&) {},
     ", no file written\n",
     {}},
};

class CaptureStopBesideOthersTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(CaptureStopBesideOthersTest, RemovesOnlyWhatItMadeAndSaysWhatStays) {
  const auto& row = GetParam();
  const ScratchDirectory scratch;
  row.Before(scratch);
  RunningTool tool({"--beats", "2000000000", "--frames", row.Frames, "--every", "7"}, scratch, {});
  ASSERT_GT(tool.Pid(), 0);
  ASSERT_TRUE(WaitFor([&] { return HasFileStarting(scratch.Path(), "frame-000007"); }))
      << "the run never wrote a frame: " << tool.Error();
  row.Meanwhile(scratch);
  ASSERT_EQ(kill(tool.Pid(), SIGTERM), 0);
  const auto status = tool.Wait();
  ASSERT_TRUE(status) << "the tool did not stop";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
  const auto error = tool.Error();
  EXPECT_TRUE(error.starts_with("ringwave-capture: stopped by SIGTERM at beat ")) << error;
  EXPECT_TRUE(error.ends_with(row.LineEnd)) << error;

  auto expected = row.After;
  if (row.OthersBeats > 0) {
    const ScratchDirectory reference;
    ASSERT_EQ(
        RunCaptureTool({"--beats", std::to_string(row.OthersBeats), "--frames", "fr"}, reference)
            .ExitCode,
        0);
    for (const auto& [name, bytes] : FilesBelow(reference.Path())) expected[name] = bytes;
  }
  EXPECT_TRUE(FilesBelow(scratch.Path()) == expected)
      << FilesBelow(scratch.Path()).size() << " files, not " << expected.size();
  if (expected.empty()) {
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureStopBesideOthersTest, ::testing::ValuesIn(BesideCases),
                         [](const auto& instance) { return instance.param.Name; });

// A target that fails when it is put in place, after the run: y.csv made immutable while the run
// waits on a FIFO's full pipe. x.png was put in place before it and is put back; both keep their
// bytes.
TEST(CapturePublishFailureTest, AFailureAtPublishingPutsBackWhatWasPublished) {
  if (geteuid() != 0) GTEST_SKIP() << "chattr +i needs root (CAP_LINUX_IMMUTABLE)";
  const ScratchDirectory scratch;
  std::ofstream(scratch / "x.png") << "an older picture\n";
  std::ofstream(scratch / "y.csv") << "an older trace\n";
  const auto chattr = [&](const char* flag) {
    return std::system(("chattr " + std::string(flag) + " " + ShellQuoted(scratch / "y.csv") +
                        " 2>/dev/null")
                           .c_str()) == 0;
  };
  if (!chattr("+i") || !chattr("-i")) {
    GTEST_SKIP() << "chattr +i fails here: the file system has no immutable flag";
  }
  ASSERT_EQ(mkfifo((scratch / "fifo.gif").c_str(), 0644), 0);
  const int reader = open((scratch / "fifo.gif").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);
  const auto before = scratch.Entries();

  RunningTool tool({"--beats", "4000", "--png", "x.png", "--gif", "fifo.gif", "--trace", "y.csv"},
                   scratch, {});
  ASSERT_GT(tool.Pid(), 0);
  // The pipe is full: the run waits in a write, long before its end.
  ASSERT_TRUE(WaitFor([&] {
    int queued = 0;
    return ioctl(reader, FIONREAD, &queued) == 0 && queued >= fcntl(reader, F_GETPIPE_SZ);
  })) << tool.Error();
  ASSERT_TRUE(chattr("+i"));
  // Read to the end: the run goes on, finishes and publishes.
  fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  char chunk[65536];
  while (read(reader, chunk, sizeof chunk) > 0) {
  }
  close(reader);
  const auto status = tool.Wait();
  EXPECT_TRUE(chattr("-i"));
  ASSERT_TRUE(status) << "the tool did not end";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(tool.Error(), "ringwave-capture: cannot write y.csv: Operation not permitted\n");
  EXPECT_EQ(FileBytes(scratch / "x.png"), "an older picture\n");
  EXPECT_EQ(FileBytes(scratch / "y.csv"), "an older trace\n");
  EXPECT_EQ(scratch.Entries(), before);
}

// Standard input, output and error closed when the tool starts: while it writes, each of them is
// /dev/null, so no file the run opens (an output, a folder) can take what is meant for another.
TEST(CaptureClosedDescriptorsTest, EachIsDevNullWhileTheRunWrites) {
  const ScratchDirectory scratch;
  RunningTool tool({"--beats", "2000000000", "--trace", "trace.csv", "--frames", "fr"}, scratch,
                   {"sh", "-c", "exec \"$0\" \"$@\" <&- >&- 2>&-"});
  ASSERT_GT(tool.Pid(), 0);
  ASSERT_TRUE(WaitFor([&] { return HasFileStarting(scratch.Path(), "frame-"); }));
  for (const int descriptor : {0, 1, 2}) {
    std::error_code error;
    const auto target = fs::read_symlink(
        "/proc/" + std::to_string(tool.Pid()) + "/fd/" + std::to_string(descriptor), error);
    EXPECT_EQ(target, "/dev/null") << descriptor << ": " << error.message();
  }
  ASSERT_EQ(kill(tool.Pid(), SIGTERM), 0);
  ASSERT_TRUE(tool.Wait());
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ringwave::capture::testing
