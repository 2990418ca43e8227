// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tools/capture/Descriptor.h"

namespace ringwave::capture {

// Names are looked up one part at a time, each relative to the folder opened before it, and every
// symbolic link is followed by the walk itself, one at a time: so the kernel's rule for links in
// a sticky folder that anyone may write in (/tmp) holds whatever fs.protected_symlinks says there:
// such a link is followed only when it belongs to the user or to the folder's owner. Every failure
// is a WriteError "cannot write <shown>: <reason>".

// What a name stands for once its links are followed.
struct Located {
  Folder In;         // the folder that holds the entry
  std::string Name;  // its name there, never a link's; "." when the name is a folder itself
  std::optional<struct stat> Status;  // none when there is nothing of that name yet
  std::filesystem::path Path;         // the entry's path, as the links spelled it
  // When a link led to /proc/self/fd/N or /dev/fd/N: the process's own descriptor N.
  std::optional<int> OwnDescriptor;
};

// The descriptor a name stands for when it is one of the process's own, /proc/self/fd/N, or none.
std::optional<int> DescriptorNamed(const std::filesystem::path& path);

// Follows the path to the entry it names, the last part's links included.
Located LocateEntry(const std::filesystem::path& path, const std::filesystem::path& shown);

// Called for each folder a walk makes, with the folder it is in, its name there and its path.
using MadeFolder =
    std::function<void(const Folder& in, const std::string& name, const std::filesystem::path&)>;

// Opens the folder the path names, following its links; a missing part is made (mode 0777 less
// the umask) and reported to made, when it is given, as mkdir -p makes it.
Folder OpenFolder(const std::filesystem::path& path, const std::filesystem::path& shown,
                  const MadeFolder& made = {});

// The errno for which the user may not replace the entry of that status in the folder, or 0: one
// the user may not write (a read-only or immutable file too), or, in a sticky folder, one that
// neither the user nor the folder's owner owns.
int WhyNotReplaceable(const Folder& in, const std::string& name, const struct stat& status);

// A folder's descriptor that can be read or synced (an O_PATH one can not).
Descriptor OpenForReading(const Folder& folder);

}  // namespace ringwave::capture
