// SPDX-License-Identifier: MIT
#include "tools/capture/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>

#include "tools/capture/WriteError.h"

namespace ringwave::capture {

namespace {

// Removes the files in a folder of the run's own; a folder in it, which the run never makes,
// stays, and so does the folder then.
void EmptyStaging(const Folder& in, const std::string& name) {
  const int descriptor =
      openat(in->Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return;
  DIR* entries = fdopendir(descriptor);
  if (entries == nullptr) {
    close(descriptor);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view entryName = entry->d_name;
    if (entryName != "." && entryName != "..") names.emplace_back(entryName);
  }
  for (const auto& file : names) unlinkat(dirfd(entries), file.c_str(), 0);
  closedir(entries);
}

}  // namespace

void Leftovers::Held::Forget(const Folder& in, const std::string& name) {
  auto& made = leftovers_.made_;
  const auto found = std::ranges::find_if(
      made, [&](const Made& entry) { return entry.In == in && entry.Name == name; });
  if (found != made.end()) made.erase(found);
}

void Leftovers::Held::Remove(const Folder& in, const std::string& name) {
  auto& made = leftovers_.made_;
  const auto found = std::ranges::find_if(
      made, [&](const Made& entry) { return entry.In == in && entry.Name == name; });
  if (found == made.end()) return;
  // A copy: in and name may be the entry's own.
  const Made entry = *found;
  made.erase(found);
  const int folder = entry.In->Get();
  if (entry.What == Kind::File) {
    unlinkat(folder, entry.Name.c_str(), 0);
    return;
  }
  if (entry.What == Kind::Staging) EmptyStaging(entry.In, entry.Name);
  if (unlinkat(folder, entry.Name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
    leftovers_.left_.push_back(PrintableName(entry.Shown));
  }
}

Leftovers::LastWords Leftovers::RemoveAllForGood() {
  mutex_.lock();
  Held held(*this);
  // The latest first: what a run made inside a folder it made goes before the folder.
  while (!made_.empty()) held.Remove(made_.back().In, made_.back().Name);
  return {inPlace_, left_};
}

}  // namespace ringwave::capture
