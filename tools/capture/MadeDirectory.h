// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

#include "tools/capture/Leftovers.h"

namespace ringwave::capture {

// A directory for a run's files, made with its parents where they are missing. What the run made
// of it goes again, with all it holds, unless the run finishes and keeps it; a directory that was
// there before stays as it was.
class MadeDirectory {
 public:
  // Fails with WriteError when a part of the path cannot be made or is no directory.
  MadeDirectory(std::filesystem::path path, Leftovers& leftovers);
  ~MadeDirectory();
  MadeDirectory(const MadeDirectory&) = delete;
  MadeDirectory& operator=(const MadeDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The run finished: the directory stays.
  void Keep();

 private:
  std::filesystem::path path_;
  Leftovers& leftovers_;
  // The outermost directory this made, if any.
  std::optional<std::filesystem::path> made_;
};

}  // namespace ringwave::capture
