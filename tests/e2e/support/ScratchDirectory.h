#pragma once

#include <filesystem>

namespace ringwave::e2e {

// A fresh directory under the system's temporary directory, removed with everything in it when
// this goes away.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ringwave::e2e
