// SPDX-License-Identifier: MIT
#include "tools/capture/Publication.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tools/capture/PathWalk.h"

namespace ringwave::capture {

// Keeps a log of reversible name changes. Each step that succeeds appends its own reverse and
// notes the folders it touched; Commit syncs those folders and sets the done flag, without which
// the destructor runs the log backwards. That order matters, since a later step may have taken a
// name that an earlier one freed.
Publication::~Publication() {
  if (done_) return;
  for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
}

void Publication::Changed(const Folder& folder) {
  if (std::ranges::find(folders_, folder) == folders_.end()) folders_.push_back(folder);
}

int Publication::Link(int file, const Folder& to, const std::string& name) {
  const auto source = "/proc/self/fd/" + std::to_string(file);
  // The /proc entry is a symbolic link to the open file, so without AT_SYMLINK_FOLLOW the call
  // would try to link that entry itself.
  if (linkat(AT_FDCWD, source.c_str(), to->Get(), name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return errno;
  }
  undo_.emplace_back([to, name] { unlinkat(to->Get(), name.c_str(), 0); });
  Changed(to);
  return 0;
}

int Publication::Move(const Folder& from, const std::string& fromName, const Folder& to,
                      const std::string& toName) {
  return Rename(from, fromName, to, toName, RENAME_NOREPLACE);
}

int Publication::Exchange(const Folder& from, const std::string& fromName, const Folder& to,
                          const std::string& toName) {
  return Rename(from, fromName, to, toName, RENAME_EXCHANGE);
}

int Publication::Rename(const Folder& from, const std::string& fromName, const Folder& to,
                        const std::string& toName, unsigned int flags) {
  if (renameat2(from->Get(), fromName.c_str(), to->Get(), toName.c_str(), flags) != 0) return errno;
  // The same rename the other way round undoes either kind: a move goes back to its free name, and
  // an exchange is its own reverse.
  undo_.emplace_back(
      [=] { renameat2(to->Get(), toName.c_str(), from->Get(), fromName.c_str(), flags); });
  Changed(from);
  Changed(to);
  return 0;
}

int Publication::Commit() {
  for (const auto& folder : folders_) {
    const auto readable = OpenForReading(folder);
    if (!readable.IsOpen()) return errno;
    // EINVAL means that the folder's file system has no sync for it, which does not fail the run.
    if (fsync(readable.Get()) != 0 && errno != EINVAL) return errno;
  }
  // Set only after the last sync, so that an early return above leaves the destructor to undo
  // everything, and before the actions, which may remove what an undo would need.
  done_ = true;
  for (const auto& action : committed_) action();
  return 0;
}

}  // namespace ringwave::capture
