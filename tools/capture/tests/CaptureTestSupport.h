// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "board/Turn.h"
#include "platform/Backend.h"
#include "platform/Canvas.h"
#include "platform/ServiceOrder.h"
#include "tests/support/Schedules.h"
#include "tests/support/ScratchDirectory.h"

namespace ringwave {

// An order as the tool's --order takes it.
inline void PrintTo(const ServiceOrderName& order, std::ostream* out) {
  *out << "--order " << order.Name;
}

}  // namespace ringwave

namespace ringwave::capture::testing {

using ringwave::testing::ScratchDirectory;

// One run of the tool as a test table gives it, once: the tool's arguments and the reference run
// that the test checks the output against both come from it. What is left out is not passed, and
// the reference run takes the tool's default, as its help states it.
struct ToolRun {
  std::optional<std::int32_t> Beats = std::nullopt;  // a full turn
  std::optional<std::int32_t> Press = std::nullopt;  // one press before the first beat
  std::optional<ServiceOrder> Order = std::nullopt;  // the program's own

  std::int32_t BeatsRun() const { return Beats.value_or(BeatsInATurn); }
  std::int32_t PressBeat() const { return Press.value_or(0); }
  ServiceOrder OrderRun() const { return Order.value_or(Backend::ProgramOrder); }
  std::vector<std::string> Arguments() const;
};

struct ToolResult {
  int ExitCode = -1;
  std::string Out;
  std::string Error;
};

// Runs the built ringwave-capture with these arguments, in the scratch directory, after the shell
// commands of setup (limits such as ulimit, which the tool inherits), through the command words of
// prefix (setpriv, unshare), which end by running the command that follows them.
ToolResult RunCaptureTool(const std::vector<std::string>& arguments,
                          const ScratchDirectory& scratch, const std::string& setup = {},
                          const std::vector<std::string>& prefix = {});

// Runs the tool with its standard output sent where redirect says (">/dev/full", ">&-",
// "| head -c 10"), and what it says on standard error; the exit code is the tool's own.
ToolResult RunCaptureToolWithOutput(const std::vector<std::string>& arguments,
                                    const std::string& redirect, const ScratchDirectory& scratch,
                                    const std::string& setup = {},
                                    const std::vector<std::string>& prefix = {});

// The argument quoted for the shell.
std::string ShellQuoted(const std::string& argument);

// The tool run as nobody, with no group: a user for whom /dev and /work are not writable.
inline const std::vector<std::string> AsNobody{"setpriv", "--reuid=65534", "--regid=65534",
                                               "--clear-groups"};
// The tool run in a mount namespace of its own where its /proc/self/fd is empty (the shell's pid
// is the tool's, which it execs), and the rest of /proc, which the sanitizers read, is there.
inline const std::vector<std::string> WithoutProcFd{
    "unshare", "-m", "sh", "-c", "mount -t tmpfs none /proc/$$/fd && exec \"$0\" \"$@\""};
// Why the tool cannot run in a mount namespace of its own here, or nothing when it can.
std::string WhyNoMountNamespace();

// The file's bytes; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

// The arguments as this user can write none of them: a scratch directory's "locked", which its
// owner may only read, holds against everyone but root; for root each "locked/" becomes "file/",
// under the regular file "file", where no one can create anything.
std::vector<std::string> WhereThisUserCannotWrite(std::vector<std::string> arguments,
                                                  const ScratchDirectory& scratch);

// Reads a FIFO to its end on a thread of its own, as a reader in a pipeline does.
class FifoReader {
 public:
  explicit FifoReader(std::filesystem::path fifo);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // How many bytes it has read so far; from any thread.
  std::size_t BytesRead() const { return bytesRead_; }
  // What the reader got, once the writer is gone. A reader the tool never wrote to is let go by
  // a writer that opens and closes at once, once the reader is there to meet it.
  const std::string& Finish();

 private:
  std::filesystem::path fifo_;
  std::string bytes_;
  std::atomic<std::size_t> bytesRead_ = 0;
  std::atomic<bool> done_ = false;
  std::thread reader_;
};

// A PNG file's pixels as 0xFFRRGGBB, row by row; empty when it cannot be read.
std::vector<Pixel> ReadPngPixels(const std::filesystem::path& path);

// What a PNG file's header says about its pixels.
struct PngHeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int BitDepth = 0;
  int ColourType = 0;  // 2 is RGB without alpha
  bool operator==(const PngHeader&) const = default;
};
PngHeader ReadPngHeader(const std::filesystem::path& path);

}  // namespace ringwave::capture::testing
