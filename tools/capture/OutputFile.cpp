// SPDX-License-Identifier: MIT
#include "tools/capture/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/StandardOutput.h"
#include "tools/capture/PathWalk.h"

namespace ringwave::capture {

namespace {

// Opens an output by what its name leads to, buffers what is written and puts a finished regular
// file in place. The constructor chooses between writing in place, for standard output, open
// descriptors, FIFOs and devices, and a temporary file in the target's folder, nameless where that
// works. Write and Flush go to whichever descriptor was opened. Publish comes last; without it the
// destructor discards the temporary file and a target that existed keeps its contents.
constexpr std::size_t BufferSize = 1 << 18;

std::string ProcPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace

OutputPlace PlaceOf(const Folder& folder, const std::string& name) {
  OutputPlace place;
  struct stat status {};
  if (fstat(folder->Get(), &status) == 0) {
    place.FolderDevice = status.st_dev;
    place.FolderInode = status.st_ino;
  }
  place.Name = name;
  return place;
}

std::string TemporaryName() {
  static unsigned count = 0;
  // A file left by an earlier process with the same id may hold the name, so the code that makes a
  // file under it tries again on EEXIST.
  return ".ringwave-capture-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

OutputFile::OutputFile(std::filesystem::path target, Leftovers& leftovers, Dash dash,
                       const std::string& regularOnly)
    : target_(std::move(target)), leftovers_(leftovers) {
  buffer_.reserve(BufferSize);
  if (dash == Dash::IsStandardOutput && target_ == "-") {
    target_ = "standard output";
    OpenInPlace(STDOUT_FILENO);
    return;
  }
  auto located = LocateEntry(target_, target_);
  // For a descriptor the folder and name may not be filled in, so this comes before they are used.
  if (located.OwnDescriptor) {
    if (!regularOnly.empty()) throw Failure(regularOnly);
    OpenInPlace(*located.OwnDescriptor);
    return;
  }
  folder_ = std::move(located.In);
  name_ = std::move(located.Name);
  path_ = std::move(located.Path);
  place_ = PlaceOf(folder_, name_);
  if (!located.Status) {
    OpenTemporary();
    return;
  }
  const auto& status = *located.Status;
  place_.File.emplace(status.st_dev, status.st_ino);
  if (S_ISDIR(status.st_mode)) throw Failure("it is a directory");
  if (S_ISREG(status.st_mode)) {
    // Swapping in a new file would need no write permission on the old one, so that is asked for
    // here.
    if (const int error = WhyNotReplaceable(folder_, name_, status); error != 0) {
      throw FailureOf(error);
    }
    existed_ = true;
    OpenTemporary();
    CarryOver(status);
    return;
  }
  if (!regularOnly.empty()) throw Failure(regularOnly);
  // A terminal does not become the controlling one, and a link put under the name since the lookup
  // is refused.
  descriptor_ = ringwave::capture::Descriptor(
      openat(folder_->Get(), name_.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!descriptor_.IsOpen()) throw FailureOf(errno);
  inPlace_ = true;
  leftovers_.Change([&](Leftovers::Held& held) { held.AddWrittenInPlace(PrintableName(target_)); });
}

void OutputFile::OpenInPlace(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) throw FailureOf(errno);
  place_.File.emplace(status.st_dev, status.st_ino);
  // A copy of its own, so that closing it leaves the given descriptor open; from 3 up, it stays
  // off the standard streams.
  descriptor_ = ringwave::capture::Descriptor(fcntl(descriptor, F_DUPFD_CLOEXEC, 3));
  if (!descriptor_.IsOpen()) throw FailureOf(errno);
  standardOutput_ = descriptor == STDOUT_FILENO;
  inPlace_ = true;
  leftovers_.Change([&](Leftovers::Held& held) { held.AddWrittenInPlace(PrintableName(target_)); });
}

void OutputFile::OpenTemporary() {
  descriptor_ = ringwave::capture::Descriptor(
      openat(folder_->Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!descriptor_.IsOpen()) {
    // No O_TMPFILE on this file system (EOPNOTSUPP, or EINVAL from some) or in this kernel
    // (EISDIR).
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw FailureOf(errno);
    OpenNamedTemporary();
  } else if (access(ProcPath(descriptor_.Get()).c_str(), F_OK) != 0) {
    // Without /proc the file could be given no name later on.
    descriptor_ = {};
    OpenNamedTemporary();
  }
}

void OutputFile::OpenNamedTemporary() {
  leftovers_.Change([&](Leftovers::Held& held) {
    while (!descriptor_.IsOpen()) {
      // O_EXCL makes sure that the file is new; a taken name leads to another try with the next
      // one.
      temporary_ = TemporaryName();
      descriptor_ = ringwave::capture::Descriptor(
          openat(folder_->Get(), temporary_.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (!descriptor_.IsOpen() && errno != EEXIST) throw FailureOf(errno);
    }
    held.Add({folder_, temporary_, Leftovers::Kind::File, {}});
  });
}

void OutputFile::CarryOver(const struct stat& old) {
  // The group alone where the owner cannot be given (the user is not root), and neither where the
  // user is in no such group; a chown clears setuid and setgid, so the mode comes after it.
  if (fchown(descriptor_.Get(), old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int ignored =
        fchown(descriptor_.Get(), static_cast<uid_t>(-1), old.st_gid);
  }
  // The mask drops the file type: 0102755 becomes 02755. The destructor does not run when the
  // constructor throws, hence the Discard.
  if (fchmod(descriptor_.Get(), old.st_mode & 07777) != 0) {
    const int error = errno;
    Discard();
    throw FailureOf(error);
  }
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  // Closing is enough for a nameless file that was never linked. Clearing temporary_ below makes a
  // second call harmless.
  descriptor_ = {};
  if (!temporary_.empty()) {
    leftovers_.Change([&](Leftovers::Held& held) { held.Remove(folder_, temporary_); });
  }
  temporary_.clear();
}

std::filesystem::path OutputFile::ReopenPath() const {
  return temporary_.empty() ? std::filesystem::path(ProcPath(descriptor_.Get()))
                            : path_.parent_path() / temporary_;
}

void OutputFile::Write(std::string_view bytes) {
  // Anything buffered goes out before a large block, which keeps the order. With 200000 bytes
  // held, 100000 more pass the limit of 262144, so the 200000 are written and the 100000 buffered.
  if (buffer_.size() + bytes.size() > BufferSize) Flush();
  if (bytes.size() >= BufferSize) {
    if (const int error = WriteAll(descriptor_.Get(), bytes); error != 0) throw FailureOf(error);
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::Flush() {
  const int error = WriteAll(descriptor_.Get(), {buffer_.data(), buffer_.size()});
  // Cleared on failure too, so that no later flush repeats bytes that may be partly written.
  buffer_.clear();
  if (error != 0) throw FailureOf(error);
}

void OutputFile::Publish(Publication& publication) {
  Flush();
  if (inPlace_) return;
  // The data must be on disk before the name points to it, or a crash could leave an incomplete
  // file there.
  if (fsync(descriptor_.Get()) != 0) throw FailureOf(errno);
  if (!temporary_.empty()) {
    if (!existed_) {
      if (const int error = publication.Move(folder_, temporary_, folder_, name_); error != 0) {
        throw FailureOf(error);
      }
    } else if (const int error = publication.Exchange(folder_, temporary_, folder_, name_);
               error != 0) {
      throw FailureOf(error);
    }
    // The temporary name holds the old file now, or nothing.
    publication.OnCommit([this] { Discard(); });
    return;
  }
  if (!existed_) {
    // A name taken since the constructor looked makes this fail rather than replace that file.
    if (const int error = publication.Link(descriptor_.Get(), folder_, name_); error != 0) {
      throw FailureOf(error);
    }
    return;
  }
  // linkat cannot replace a file: the new one gets a name for the moment, which it swaps with
  // the old one's, and which holds the old file until the end.
  auto moment = TemporaryName();
  int error = 0;
  while ((error = publication.Link(descriptor_.Get(), folder_, moment)) == EEXIST) {
    moment = TemporaryName();
  }
  if (error != 0) throw FailureOf(error);
  if ((error = publication.Exchange(folder_, moment, folder_, name_)) != 0) throw FailureOf(error);
  // This step holds its own copies of the folder and name. The one for a named temporary file uses
  // this object, which must then live until the step runs.
  publication.OnCommit([folder = folder_, moment] { unlinkat(folder->Get(), moment.c_str(), 0); });
}

WriteError OutputFile::Failure(const std::string& reason) const {
  return CannotWrite(target_, reason);
}

WriteError OutputFile::FailureOf(int error) const {
  return CannotWrite(target_, std::strerror(error), standardOutput_ && error == EPIPE);
}

}  // namespace ringwave::capture
