// SPDX-License-Identifier: MIT
#include "tools/capture/tests/CaptureTestSupport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <fstream>
#include <sstream>

#include "tools/capture/tests/CaptureToolPath.h"

namespace ringwave::capture::testing {

namespace {

// A file that is missing or cannot be opened gives an empty string, the same as an empty file, so
// callers cannot tell the two apart from the result.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Inside single quotes the shell treats every character literally except the single quote itself,
// so that is the one character needing care.
std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  for (const char c : argument) {
    if (c == '\'') {
      // Closes the quoted run, adds an escaped quote and reopens the run: it's becomes 'it'\''s',
      // which the shell joins back into one word.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string FileBytes(const std::filesystem::path& path) {
  return Contents(path);
}

// An empty result means namespaces work. The probe does a real mount, because unshare alone may
// succeed where mounting is refused; its tmpfs over /proc disappears with the namespace.
std::string WhyNoMountNamespace() {
  if (geteuid() != 0) return "a private mount namespace needs root";
  if (std::system("unshare -m mount -t tmpfs none /proc >/dev/null 2>&1") != 0) {
    return "unshare -m with a mount inside it does not work here";
  }
  return {};
}

// An unset option adds neither flag nor value.
std::vector<std::string> ToolRun::Arguments() const {
  std::vector<std::string> arguments;
  if (Beats) arguments.insert(arguments.end(), {"--beats", std::to_string(*Beats)});
  if (Press) arguments.insert(arguments.end(), {"--press", std::to_string(*Press)});
  if (Order) arguments.insert(arguments.end(), {"--order", std::string(NameOf(*Order))});
  return arguments;
}

// Permission bits do not stop root, so when "locked" turns out to be writable, each "locked/" in
// the arguments becomes "file/": "locked/a.png" turns into "file/a.png". Otherwise the arguments
// come back unchanged.
std::vector<std::string> WhereThisUserCannotWrite(std::vector<std::string> arguments,
                                                  const ScratchDirectory& scratch) {
  if (access((scratch / "locked").c_str(), W_OK) != 0) return arguments;
  for (auto& argument : arguments) {
    // Searching on from the same position terminates, since the replacement leaves no "locked/"
    // behind there.
    for (auto at = argument.find("locked/"); at != std::string::npos;
         at = argument.find("locked/", at)) {
      argument.replace(at, std::string_view("locked").size(), "file");
    }
  }
  return arguments;
}

ToolResult RunCaptureTool(const std::vector<std::string>& arguments,
                          const ScratchDirectory& scratch, const std::string& setup,
                          const std::vector<std::string>& prefix) {
  // The captured streams live outside the scratch directory, which tests expect to stay empty.
  const ScratchDirectory streams;
  // The setup is raw shell text, deliberately unquoted. The && chain means a failing cd or setup
  // keeps the tool from running, and its status then becomes the exit code.
  std::string command =
      "cd " + ShellQuoted(scratch.Path().string()) + " && " + setup + (setup.empty() ? "" : " && ");
  for (const auto& word : prefix) command += ShellQuoted(word) + " ";
  command += ShellQuoted(CaptureToolPath);
  for (const auto& argument : arguments) command += " " + ShellQuoted(argument);
  command += " >" + ShellQuoted((streams / "out").string()) + " 2>" +
             ShellQuoted((streams / "err").string());
  const int status = std::system(command.c_str());
  ToolResult result;
  // This is the shell's status; -1 stands for a shell that did not exit normally.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = Contents(streams / "out");
  result.Error = Contents(streams / "err");
  return result;
}

ToolResult RunCaptureToolWithOutput(const std::vector<std::string>& arguments,
                                    const std::string& redirect, const ScratchDirectory& scratch,
                                    const std::string& setup,
                                    const std::vector<std::string>& prefix) {
  const ScratchDirectory streams;
  // The braces make the redirect apply to the whole group, so it can be any shell text that may
  // follow one, a pipe included.
  std::string command = "cd " + ShellQuoted(scratch.Path().string()) + " && " + setup +
                        (setup.empty() ? "" : " && ") + "{ ";
  for (const auto& word : prefix) command += ShellQuoted(word) + " ";
  command += ShellQuoted(CaptureToolPath);
  for (const auto& argument : arguments) command += " " + ShellQuoted(argument);
  // The status goes to its own file because the redirect may replace or hide it.
  command += " 2>" + ShellQuoted((streams / "err").string()) + "; echo $? >" +
             ShellQuoted((streams / "status").string()) + "; } " + redirect;
  // The group's own status is the redirect's; the tool's is in the file.
  const int groupStatus = std::system(command.c_str());
  ToolResult result;
  const auto status = Contents(streams / "status");
  // No status is written if setup fails or the redirect cannot be opened; returning here also
  // keeps stoi from throwing on empty text.
  if (groupStatus == -1 || status.empty()) return result;
  result.ExitCode = std::stoi(status);
  result.Error = Contents(streams / "err");
  return result;
}

FifoReader::FifoReader(std::filesystem::path fifo) : fifo_(std::move(fifo)) {
  reader_ = std::thread([this] {
    // Blocks until some writer opens the FIFO, which is why it runs on its own thread.
    const int descriptor = open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
      char chunk[65536];
      for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) > 0;) {
        bytes_.append(chunk, static_cast<std::size_t>(got));
        bytesRead_ = bytes_.size();
      }
      close(descriptor);
    }
    // Set even when the open fails, or Finish would loop forever.
    done_ = true;
  });
}

FifoReader::~FifoReader() {
  Finish();
}

// Can be called repeatedly: once the thread is joined, it just returns the collected bytes. It
// waits for any writer still holding the FIFO open.
const std::string& FifoReader::Finish() {
  if (!reader_.joinable()) return bytes_;
  while (!done_) {
    // Opening for writing wakes a reader stuck in open, and the close then gives it end of file.
    // With O_NONBLOCK this fails instead of hanging when no reader is there yet, hence the retry.
    const int release = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (release >= 0) {
      close(release);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  reader_.join();
  return bytes_;
}

// Returns pixels row by row from the top, or nothing if the file does not load as PNG.
std::vector<Pixel> ReadPngPixels(const std::filesystem::path& path) {
  QImage read;
  if (!read.load(QString::fromStdString(path.string()), "png")) return {};
  const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
  std::vector<Pixel> pixels;
  for (int y = 0; y < rgb.height(); ++y) {
    // Rows are fetched singly as scan lines; the cast relies on Pixel matching the 32-bit layout
    // of RGB32.
    const auto* row = reinterpret_cast<const Pixel*>(rgb.constScanLine(y));
    pixels.insert(pixels.end(), row, row + rgb.width());
  }
  return pixels;
}

PngHeader ReadPngHeader(const std::filesystem::path& path) {
  // The signature (8 bytes), the IHDR chunk's length and type (8), then its fields.
  const auto bytes = Contents(path);
  // Byte 25 is the last one read, so 26 bytes suffice; anything shorter or without IHDR gives a
  // default header.
  if (bytes.size() < 26 || bytes.compare(12, 4, "IHDR") != 0) return {};
  // Plain char may be signed, so a byte such as 0xFF must become unsigned before it is widened.
  const auto byteAt = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
  const auto word = [&](std::size_t at) {
    // PNG integers are big-endian: 00 00 01 40 gives 256 + 64 = 320.
    return std::uint32_t{byteAt(at)} << 24 | std::uint32_t{byteAt(at + 1)} << 16 |
           std::uint32_t{byteAt(at + 2)} << 8 | std::uint32_t{byteAt(at + 3)};
  };
  return {word(16), word(20), byteAt(24), byteAt(25)};
}

}  // namespace ringwave::capture::testing
