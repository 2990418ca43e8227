// SPDX-License-Identifier: MIT
#include "tests/support/ScratchDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace ringwave::testing {

// Gives a test a directory of its own for as long as the object lives. The constructor makes it
// and keeps its path, which Entries walks and the destructor removes; a failure to make it throws,
// so no object exists without one.
ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ringwave-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory: " +
                             std::string(std::strerror(errno)));
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Owner access comes back first, because remove_all must list the directory. The error_code
  // overloads keep file system errors from throwing out of a destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    // Lexically, so that a symbolic link shows under its own name, not its target's.
    entries.push_back(entry.path().lexically_relative(path_).string());
  }
  std::ranges::sort(entries);
  return entries;
}

}  // namespace ringwave::testing
