// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>

namespace ringwave::capture {

// An output that could not be written; what() names the file and the reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that appears whole or not at all. It is written under a temporary name in the target's
// own directory, so that the final rename stays on one file system and replaces the target in one
// step; until Commit the target is untouched, and a file never committed is removed.
class AtomicFile {
 public:
  // Creates the temporary file. Fails with WriteError when the directory is missing or
  // unwritable, or when the target is a directory.
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::filesystem::path& Target() const { return target_; }
  // Where to write the contents.
  const std::filesystem::path& TemporaryPath() const { return temporary_; }

  // Renames the temporary file onto the target.
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

// "cannot write <path>: <reason>", the form every write failure is reported in.
WriteError CannotWrite(const std::filesystem::path& path, const std::string& reason);

}  // namespace ringwave::capture
