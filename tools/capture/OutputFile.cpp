// SPDX-License-Identifier: MIT
#include "tools/capture/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/StandardOutput.h"

namespace ringwave::capture {

namespace {

constexpr std::size_t BufferSize = 1 << 18;
// As many links as the kernel follows in one path.
constexpr int MostLinks = 40;

// The descriptor a name stands for when it is one of the process's own: /dev/stdout leads here
// through its link, and reopening such a file would lose the place it is written at.
std::optional<int> DescriptorNamed(const std::filesystem::path& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error).lexically_normal();
  const auto directory = absolute.parent_path();
  const auto number = absolute.filename().native();
  if (directory != "/proc/self/fd" && directory != "/proc/thread-self/fd" &&
      directory != "/dev/fd") {
    return std::nullopt;
  }
  if (number.empty() || number.size() > 9 ||
      !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoi(number);
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
  const auto directory = path.parent_path();
  return directory.empty() ? "." : directory;
}

std::filesystem::path ProcPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

// A hidden name for a moment or, where there is no O_TMPFILE, for the time the file is written:
// short, so that it fits beside a name of any length, and the tool's own, so that a file a SIGKILL
// left can be told.
std::filesystem::path TemporaryName(const std::filesystem::path& directory) {
  static unsigned count = 0;
  return directory /
         (".ringwave-capture-" + std::to_string(getpid()) + "-" + std::to_string(++count));
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path target, Leftovers& leftovers, Dash dash)
    : target_(std::move(target)), leftovers_(leftovers) {
  buffer_.reserve(BufferSize);
  std::optional<int> descriptor;
  if (dash == Dash::IsStandardOutput && target_ == "-") {
    target_ = "standard output";
    descriptor = STDOUT_FILENO;
  }
  final_ = target_;
  // Each step follows one link, to the file at the end of the chain.
  for (int links = 0; !descriptor; ++links) {
    if (links > MostLinks) throw FailureOf(ELOOP);
    if ((descriptor = DescriptorNamed(final_))) break;
    struct stat status {};
    if (lstat(final_.c_str(), &status) != 0) {
      if (errno != ENOENT) throw FailureOf(errno);
      OpenTemporary(0, false);
      return;
    }
    if (S_ISLNK(status.st_mode)) {
      std::error_code error;
      const auto link = std::filesystem::read_symlink(final_, error);
      if (error) throw Failure(error.message());
      final_ = link.is_absolute() ? link : final_.parent_path() / link;
      continue;
    }
    if (S_ISDIR(status.st_mode)) throw Failure("it is a directory");
    if (S_ISREG(status.st_mode)) {
      OpenTemporary(status.st_mode & 0777, true);
      return;
    }
    descriptor_ = open(final_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) throw FailureOf(errno);
    break;
  }
  if (descriptor) {
    descriptor_ = fcntl(*descriptor, F_DUPFD_CLOEXEC, 3);
    if (descriptor_ < 0) throw FailureOf(errno);
    standardOutput_ = *descriptor == STDOUT_FILENO;
  }
  inPlace_ = true;
  leftovers_.Change([&](Leftovers::Held& held) { held.AddWrittenInPlace(PrintableName(target_)); });
}

void OutputFile::OpenTemporary(mode_t existingMode, bool exists) {
  existed_ = exists;
  const auto directory = DirectoryOf(final_);
  descriptor_ = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor_ < 0) {
    // No O_TMPFILE on this file system (EOPNOTSUPP, or EINVAL from some) or in this kernel
    // (EISDIR).
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw FailureOf(errno);
    OpenNamedTemporary(directory);
  } else if (access(ProcPath(descriptor_).c_str(), F_OK) != 0) {
    // Without /proc the file could be given no name later on.
    close(descriptor_);
    descriptor_ = -1;
    OpenNamedTemporary(directory);
  }
  if (exists && fchmod(descriptor_, existingMode) != 0) {
    // The constructor fails, so the destructor will not clean up.
    const int error = errno;
    Discard();
    throw FailureOf(error);
  }
}

void OutputFile::OpenNamedTemporary(const std::filesystem::path& directory) {
  leftovers_.Change([&](Leftovers::Held& held) {
    while (descriptor_ < 0) {
      temporary_ = TemporaryName(directory);
      descriptor_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (descriptor_ < 0 && errno != EEXIST) throw FailureOf(errno);
    }
    held.Add(temporary_);
  });
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty() && !committed_) {
    leftovers_.Change([&](Leftovers::Held& held) { held.Remove(temporary_); });
  }
  temporary_.clear();
}

std::filesystem::path OutputFile::ReopenPath() const {
  return temporary_.empty() ? ProcPath(descriptor_) : temporary_;
}

void OutputFile::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > BufferSize) Flush();
  if (bytes.size() >= BufferSize) {
    if (const int error = WriteAll(descriptor_, bytes); error != 0) throw FailureOf(error);
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::Flush() {
  const int error = WriteAll(descriptor_, {buffer_.data(), buffer_.size()});
  buffer_.clear();
  if (error != 0) throw FailureOf(error);
}

void OutputFile::Commit() {
  Flush();
  if (inPlace_ || committed_) return;
  leftovers_.Change([&](Leftovers::Held& held) {
    PutInPlace();
    if (!temporary_.empty()) held.Forget(temporary_);
  });
  committed_ = true;
}

void OutputFile::PutInPlace() {
  if (!temporary_.empty()) {
    if (std::rename(temporary_.c_str(), final_.c_str()) != 0) throw FailureOf(errno);
    return;
  }
  // A new file gets its name straight away; linkat cannot replace a file, so one that is there
  // is replaced by a rename from a name the file has for that moment alone.
  const auto source = ProcPath(descriptor_);
  if (!existed_) {
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, final_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) throw FailureOf(errno);
  }
  auto moment = TemporaryName(DirectoryOf(final_));
  while (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, moment.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno != EEXIST) throw FailureOf(errno);
    moment = TemporaryName(DirectoryOf(final_));
  }
  if (std::rename(moment.c_str(), final_.c_str()) != 0) {
    const int error = errno;
    unlink(moment.c_str());
    throw FailureOf(error);
  }
}

WriteError OutputFile::Failure(const std::string& reason) const {
  return CannotWrite(target_, reason);
}

WriteError OutputFile::FailureOf(int error) const {
  return CannotWrite(target_, std::strerror(error), standardOutput_ && error == EPIPE);
}

}  // namespace ringwave::capture
