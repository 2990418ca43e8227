// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/capture/Descriptor.h"
#include "tools/capture/Leftovers.h"
#include "tools/capture/Publication.h"
#include "tools/capture/WriteError.h"

namespace ringwave::capture {

// What "-" names, for the one output that gives it a meaning.
enum class Dash { IsAFile, IsStandardOutput };

// Where an output's bytes end up, to tell two outputs that name the same file: the folder and the
// name in it, and the file that is there, if any.
struct OutputPlace {
  dev_t FolderDevice = 0;
  ino_t FolderInode = 0;
  std::string Name;
  std::optional<std::pair<dev_t, ino_t>> File;
};

// The place of the name in the folder, or of the folder itself when the name is empty.
OutputPlace PlaceOf(const Folder& folder, const std::string& name = {});

// One output as the user means it by its name, which is looked up as PathWalk.h tells:
// - a regular file, there or not, is written whole or not at all: into a file of its own in the
//   same folder, which has no name at all (O_TMPFILE) where the file system allows it and else a
//   short hidden one, and which Publish puts in place under the name; a file that is there keeps
//   its mode bits (setgid included) and, where the user may set it, its owner and group. A file
//   the user may not write or replace is refused here, as cp refuses it;
// - a symbolic link is followed: the file it names, at the end of the chain, is what is written;
// - a FIFO or a device is opened and written in place, as the run goes, and never replaced; so is
//   an open descriptor named as /dev/stdout, /dev/fd/N or /proc/self/fd/N, and "-" where it means
//   standard output.
// Writes are buffered; every failure is a WriteError that names the output as the user gave it.
class OutputFile {
 public:
  // Opens the output; a FIFO waits for its reader here. Fails with WriteError when the folder is
  // missing or unwritable, the name is a folder or a file that cannot be replaced, or, when
  // regularOnly gives a reason, anything but a regular file or a new name (before it is opened).
  OutputFile(std::filesystem::path target, Leftovers& leftovers, Dash dash = Dash::IsAFile,
             const std::string& regularOnly = {});
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Written where it is, as it goes: nothing to put in place.
  bool InPlace() const { return inPlace_; }
  // The descriptor the bytes go to.
  int Descriptor() const { return descriptor_.Get(); }
  // A name under which another writer (FFmpeg's, which reads back what it wrote) opens the same
  // file; only for an output that is not in place.
  std::filesystem::path ReopenPath() const;
  const OutputPlace& Place() const { return place_; }

  void Write(std::string_view bytes);
  // Writes out what is buffered.
  void Flush();
  // Flushes and syncs the finished file and puts it in place under its name, as a step of the
  // publication; nothing more for one in place.
  void Publish(Publication& publication);

  // The failure of this output, "cannot write <name>: <reason>"; of an errno, for which a reader
  // of standard output that went away (EPIPE) is quiet.
  WriteError Failure(const std::string& reason) const;
  WriteError FailureOf(int error) const;

 private:
  void OpenInPlace(int descriptor);
  void OpenTemporary();
  void OpenNamedTemporary();
  // Gives the new file the old one's owner, where the user may, and its mode bits.
  void CarryOver(const struct stat& old);
  // Removes a named temporary file that was not put in place.
  void Discard();

  std::filesystem::path target_;  // as given, or "standard output"
  Leftovers& leftovers_;
  Folder folder_;               // the folder of the file at the end of the links
  std::string name_;            // its name there
  std::filesystem::path path_;  // its path, as the links spelled it
  std::string temporary_;       // a named temporary file's name, until it is put in place
  ringwave::capture::Descriptor descriptor_;
  OutputPlace place_;
  bool inPlace_ = false;
  bool standardOutput_ = false;
  bool existed_ = false;
  std::vector<char> buffer_;
};

// A short name of the run's own for a file or folder in the middle of being written, hidden, and
// unique within the process.
std::string TemporaryName();

}  // namespace ringwave::capture
