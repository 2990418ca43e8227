// SPDX-License-Identifier: MIT
#include "tools/capture/MadeDirectory.h"

#include "tools/capture/PathWalk.h"

namespace ringwave::capture {

// Makes the missing folders of a path and records each in made_ and in the shared Leftovers, under
// its lock. A failure or the destructor removes them through RemoveMade, unless Keep has dropped
// both records first.
MadeDirectory::MadeDirectory(std::filesystem::path path, Leftovers& leftovers)
    : path_(std::move(path)), leftovers_(leftovers) {
  leftovers_.Change([&](Leftovers::Held& held) {
    try {
      folder_ = OpenFolder(
          path_, path_,
          [&](const Folder& in, const std::string& name, const std::filesystem::path& shown) {
            made_.emplace_back(in, name);
            held.Add({in, name, Leftovers::Kind::Directory, shown});
          });
    } catch (...) {
      // The destructor does not run when the constructor throws.
      RemoveMade(held);
      throw;
    }
  });
}

MadeDirectory::~MadeDirectory() {
  leftovers_.Change([&](Leftovers::Held& held) { RemoveMade(held); });
}

void MadeDirectory::RemoveMade(Leftovers::Held& held) {
  // The innermost first, each only when it is empty.
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    held.Remove(made->first, made->second);
  }
  made_.clear();
}

void MadeDirectory::Keep() {
  leftovers_.Change([&](Leftovers::Held& held) {
    for (const auto& [in, name] : made_) held.Forget(in, name);
  });
  // Left empty, so that the destructor removes nothing.
  made_.clear();
}

}  // namespace ringwave::capture
