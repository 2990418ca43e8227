// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/capture/Leftovers.h"
#include "tools/capture/WriteError.h"

namespace ringwave::capture {

// What "-" names, for the one output that gives it a meaning.
enum class Dash { IsAFile, IsStandardOutput };

// One output as the user means it by its name:
// - a regular file, there or not, is written whole or not at all: into a file of its own in the
//   same directory, which has no name at all (O_TMPFILE) where the file system allows it and else
//   a short hidden one, and which Commit puts in place under the name in one step; an existing
//   file's permissions carry over;
// - a symbolic link is followed: the file it names, at the end of the chain, is what is written;
// - a FIFO or a device is opened and written in place, as the run goes, and never replaced; so is
//   an open descriptor named as /dev/stdout, /dev/fd/N or /proc/self/fd/N, and "-" where it means
//   standard output.
// Writes are buffered; every failure is a WriteError that names the output as the user gave it.
class OutputFile {
 public:
  // Opens the output; a FIFO waits for its reader here. Fails with WriteError when the directory
  // is missing or unwritable, or when the name is a directory.
  OutputFile(std::filesystem::path target, Leftovers& leftovers, Dash dash = Dash::IsAFile);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Written where it is, as it goes: nothing to put in place.
  bool InPlace() const { return inPlace_; }
  // The descriptor the bytes go to.
  int Descriptor() const { return descriptor_; }
  // A name under which another writer (FFmpeg's, which reads back what it wrote) opens the same
  // file; only for an output that is not in place.
  std::filesystem::path ReopenPath() const;

  void Write(std::string_view bytes);
  // Writes out what is buffered.
  void Flush();
  // Flushes and puts the finished file in place under its name; nothing more for one in place.
  void Commit();

  // The failure of this output, "cannot write <name>: <reason>"; of an errno, for which a reader
  // of standard output that went away (EPIPE) is quiet.
  WriteError Failure(const std::string& reason) const;
  WriteError FailureOf(int error) const;

 private:
  void OpenTemporary(mode_t existingMode, bool exists);
  void OpenNamedTemporary(const std::filesystem::path& directory);
  void PutInPlace();
  // Closes the file and removes a named temporary one that was not put in place.
  void Discard();

  std::filesystem::path target_;  // as given, or "standard output"
  Leftovers& leftovers_;
  std::filesystem::path final_;      // the file at the end of the links
  std::filesystem::path temporary_;  // a named temporary file's name, until it is put in place
  int descriptor_ = -1;
  bool inPlace_ = false;
  bool standardOutput_ = false;
  bool existed_ = false;
  bool committed_ = false;
  std::vector<char> buffer_;
};

}  // namespace ringwave::capture
