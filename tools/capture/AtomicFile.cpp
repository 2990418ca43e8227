// SPDX-License-Identifier: MIT
#include "tools/capture/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ringwave::capture {

namespace {

// mkstemp makes the file readable by its owner alone; a finished output should get the mode any
// new file gets.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

WriteError CannotWrite(const std::filesystem::path& path, const std::string& reason) {
  return WriteError("cannot write " + path.string() + ": " + reason);
}

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  std::error_code error;
  if (std::filesystem::is_directory(target_, error)) {
    throw CannotWrite(target_, "it is a directory");
  }

  // A hidden name, so that a directory listing during the run does not show a half file.
  const auto directory = target_.parent_path();
  const auto pattern = directory / ("." + target_.filename().string() + ".XXXXXX");
  std::string name = pattern.string();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int descriptor = mkstemp(buffer.data());
  if (descriptor < 0) throw CannotWrite(target_, std::strerror(errno));
  fchmod(descriptor, NewFileMode());
  close(descriptor);
  temporary_ = buffer.data();
}

AtomicFile::~AtomicFile() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void AtomicFile::Commit() {
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    throw CannotWrite(target_, std::strerror(errno));
  }
  committed_ = true;
}

}  // namespace ringwave::capture
