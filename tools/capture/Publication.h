// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/capture/Descriptor.h"

namespace ringwave::capture {

// Puts a run's finished files under their names as one unit: each step is undone, the latest
// first, unless Commit comes, so that a run that fails at its third file leaves the first two
// names as it found them. A file that is replaced is exchanged with the new one
// (renameat2(RENAME_EXCHANGE)), so that it is kept, under the new one's former name, until the end.
// Each step returns 0 or the errno of its failure, which undid nothing.
class Publication {
 public:
  Publication() = default;
  ~Publication();
  Publication(const Publication&) = delete;
  Publication& operator=(const Publication&) = delete;

  // Gives the open file, which has no name, the name, which must be free.
  int Link(int file, const Folder& to, const std::string& name);
  // Moves the entry to a name that must be free.
  int Move(const Folder& from, const std::string& fromName, const Folder& to,
           const std::string& toName);
  // Swaps two entries: the new one gets the name, the old one the new one's former name.
  int Exchange(const Folder& from, const std::string& fromName, const Folder& to,
               const std::string& toName);
  // For after a Commit: to remove what was replaced, and to forget what is now in place.
  void OnCommit(std::function<void()> action) { committed_.push_back(std::move(action)); }
  // Syncs the folders the names changed in, so that they are on the disk when the run says they
  // are written, and then runs the OnCommit actions.
  int Commit();

 private:
  int Rename(const Folder& from, const std::string& fromName, const Folder& to,
             const std::string& toName, unsigned int flags);
  void Changed(const Folder& folder);

  std::vector<std::function<void()>> undo_;
  std::vector<std::function<void()>> committed_;
  std::vector<Folder> folders_;
  bool done_ = false;
};

}  // namespace ringwave::capture
