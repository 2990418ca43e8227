// SPDX-License-Identifier: MIT
#include "tools/capture/PathWalk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "tools/capture/WriteError.h"

namespace ringwave::capture {

namespace {

// As many links as the kernel follows in one path.
constexpr int MostLinks = 40;

[[noreturn]] void Fail(const std::filesystem::path& shown, int error) {
  throw CannotWrite(shown, std::strerror(error));
}

Folder OpenAt(int in, const char* name, int flags, const std::filesystem::path& shown) {
  // O_PATH needs no read permission on the folder and serves for lookups from it; a descriptor
  // that can read it comes from OpenForReading.
  const int descriptor = openat(in, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
  if (descriptor < 0) Fail(shown, errno);
  return std::make_shared<const Descriptor>(descriptor);
}

Folder Root(const std::filesystem::path& shown) {
  return OpenAt(AT_FDCWD, "/", 0, shown);
}

Folder WorkingFolder(const std::filesystem::path& shown) {
  return OpenAt(AT_FDCWD, ".", 0, shown);
}

// The parts of a path below its root, without the empty and "." ones.
std::deque<std::string> PartsOf(const std::filesystem::path& path) {
  std::deque<std::string> parts;
  for (const auto& part : path.relative_path()) {
    // A ".." stays, as where it leads depends on the links before it: a/./b/../c/ gives a, b, ..,
    // c.
    if (!part.empty() && part != ".") parts.push_back(part.native());
  }
  return parts;
}

// Whether the kernel's rule for a sticky folder that anyone may write in forbids following the
// link of that status in it.
bool StickyFolderForbids(const Folder& in, const struct stat& link) {
  struct stat folder {};
  if (fstat(in->Get(), &folder) != 0) return false;
  // The rule applies to a folder of mode 1777, say; a link there is followed when it belongs to
  // this user or to the folder's owner.
  if ((folder.st_mode & S_ISVTX) == 0 || (folder.st_mode & S_IWOTH) == 0) return false;
  return link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

// Reads the link, once the sticky-folder rule lets it be followed, counting it.
std::string FollowedLink(const Folder& in, const std::string& name, const struct stat& status,
                         int& links, const std::filesystem::path& shown) {
  // The count is shared by the whole lookup, so links that point at each other end here at the
  // 41st.
  if (++links > MostLinks) Fail(shown, ELOOP);
  if (StickyFolderForbids(in, status)) Fail(shown, EACCES);
  // Some links, as in /proc, give a size of 0, so there is room for at least 257 bytes. readlinkat
  // cuts a long target silently; only a length below the buffer's shows that all of it came.
  std::vector<char> target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 255)) + 2);
  while (true) {
    const auto length = readlinkat(in->Get(), name.c_str(), target.data(), target.size());
    if (length < 0) Fail(shown, errno);
    if (static_cast<std::size_t>(length) < target.size()) {
      if (length == 0) Fail(shown, ENOENT);
      return {target.data(), static_cast<std::size_t>(length)};
    }
    target.resize(target.size() * 2);
  }
}

// Walks the parts from the folder, each as a folder, following links and making what is missing
// when made is given.
Folder Walk(Folder at, std::deque<std::string> parts, std::filesystem::path path, int& links,
            const std::filesystem::path& shown, const MadeFolder& made) {
  while (!parts.empty()) {
    const auto name = std::move(parts.front());
    parts.pop_front();
    struct stat status {};
    if (fstatat(at->Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error != ENOENT || !made || name == "..") Fail(shown, error);
      if (mkdirat(at->Get(), name.c_str(), 0777) != 0) {
        // Another run made it first: it is theirs, and is taken as it is.
        if (errno != EEXIST) Fail(shown, errno);
      } else {
        made(at, name, path / name);
      }
      // Back in the queue, so that what is there now, whoever made it, is checked like any other
      // part.
      parts.push_front(name);
      continue;
    }
    if (S_ISLNK(status.st_mode)) {
      const std::filesystem::path target = FollowedLink(at, name, status, links, shown);
      auto followed = PartsOf(target);
      // The link's parts go first and, unless it is absolute, start from the folder that holds it:
      // with l naming x/y, l/c leaves x, y, c in the queue.
      parts.insert(parts.begin(), followed.begin(), followed.end());
      if (target.is_absolute()) {
        at = Root(shown);
        path = "/";
      }
      continue;
    }
    if (!S_ISDIR(status.st_mode)) Fail(shown, ENOTDIR);
    // A link put here since the check above is refused, not followed.
    at = OpenAt(at->Get(), name.c_str(), O_NOFOLLOW, shown);
    path /= name;
  }
  return at;
}

Folder Start(const std::filesystem::path& path, const Folder& relativeTo,
             const std::filesystem::path& shown) {
  if (path.is_absolute()) return Root(shown);
  return relativeTo ? relativeTo : WorkingFolder(shown);
}

bool NamesAFolder(const std::filesystem::path& path) {
  const auto last = path.filename();
  return last.empty() || last == "." || last == "..";
}

}  // namespace

std::optional<int> DescriptorNamed(const std::filesystem::path& path) {
  std::error_code error;
  // Works on the text alone and follows no link. /dev/stdout, usually a link to /proc/self/fd/1,
  // is matched only when LocateEntry asks again with the link's target.
  const auto absolute = std::filesystem::absolute(path, error).lexically_normal();
  const auto directory = absolute.parent_path();
  const auto number = absolute.filename().native();
  if (directory != "/proc/self/fd" && directory != "/proc/thread-self/fd" &&
      directory != "/dev/fd") {
    return std::nullopt;
  }
  // Nine digits at most, up to 999999999, stay within an int, so stoi cannot overflow.
  if (number.empty() || number.size() > 9 ||
      !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoi(number);
}

Folder OpenFolder(const std::filesystem::path& path, const std::filesystem::path& shown,
                  const MadeFolder& made) {
  int links = 0;
  return Walk(Start(path, {}, shown), PartsOf(path), path.has_root_path() ? "/" : "", links, shown,
              made);
}

Located LocateEntry(const std::filesystem::path& path, const std::filesystem::path& shown) {
  Located located;
  located.Path = path;
  int links = 0;
  Folder at;
  std::filesystem::path name = path;
  while (true) {
    // Asked before each link is followed: the text of a link in /proc/self/fd may be no path at
    // all, as for a pipe, and following it would fail.
    if ((located.OwnDescriptor = DescriptorNamed(located.Path))) return located;
    at = Start(name, at, shown);
    if (NamesAFolder(name)) {
      located.In = Walk(at, PartsOf(name), {}, links, shown, {});
      located.Name.assign(1, '.');
      located.Status.emplace();
      if (fstat(located.In->Get(), &*located.Status) != 0) Fail(shown, errno);
      return located;
    }
    // With no MadeFolder given, a missing folder is an error here. The folder that holds the entry
    // is kept in at, since a relative link starts from it in the next round.
    at = Walk(at, PartsOf(name.parent_path()), {}, links, shown, {});
    located.In = at;
    located.Name = name.filename().native();
    struct stat status {};
    if (fstatat(at->Get(), located.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) Fail(shown, errno);
      // Status stays empty for a name that is free, which OutputFile takes as a new file.
      return located;
    }
    if (!S_ISLNK(status.st_mode)) {
      located.Status = status;
      return located;
    }
    name = FollowedLink(at, located.Name, status, links, shown);
    // With out/l naming ../x, Path becomes out/../x; it is not shortened, as out may itself be a
    // link.
    located.Path = name.is_absolute() ? name : located.Path.parent_path() / name;
  }
}

int WhyNotReplaceable(const Folder& in, const std::string& name, const struct stat& status) {
  if (faccessat(in->Get(), name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    return errno;
  }
  struct stat folder {};
  if (fstat(in->Get(), &folder) != 0) return errno;
  const auto user = geteuid();
  // In a sticky folder only root, the file's owner or the folder's owner may rename or remove the
  // file. Asking now spares a run that would fail only when it publishes.
  if ((folder.st_mode & S_ISVTX) != 0 && user != 0 && status.st_uid != user &&
      folder.st_uid != user) {
    return EPERM;
  }
  return 0;
}

Descriptor OpenForReading(const Folder& folder) {
  // Nothing is thrown here, so the caller must check that the descriptor is open.
  return Descriptor(openat(folder->Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace ringwave::capture
