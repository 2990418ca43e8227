// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/capture/Descriptor.h"
#include "tools/capture/Leftovers.h"

namespace ringwave::capture {

// A folder for a run's files, made with its parents where they are missing, as mkdir -p makes
// it. Each folder the run made goes again, once it is empty, unless the run finishes and keeps
// them; a folder that was there before stays as it was.
class MadeDirectory {
 public:
  // Fails with WriteError when a part of the path cannot be made or is no folder.
  MadeDirectory(std::filesystem::path path, Leftovers& leftovers);
  ~MadeDirectory();
  MadeDirectory(const MadeDirectory&) = delete;
  MadeDirectory& operator=(const MadeDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  const Folder& Opened() const { return folder_; }
  // The run finished: the folders stay.
  void Keep();

 private:
  void RemoveMade(Leftovers::Held& held);

  std::filesystem::path path_;
  Leftovers& leftovers_;
  Folder folder_;
  // Each folder this made, by the folder it is in and its name there, outermost first.
  std::vector<std::pair<Folder, std::string>> made_;
};

}  // namespace ringwave::capture
