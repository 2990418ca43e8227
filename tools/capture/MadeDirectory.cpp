// SPDX-License-Identifier: MIT
#include "tools/capture/MadeDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tools/capture/WriteError.h"

namespace ringwave::capture {

MadeDirectory::MadeDirectory(std::filesystem::path path, Leftovers& leftovers)
    : path_(std::move(path)), leftovers_(leftovers) {
  leftovers_.Change([&](Leftovers::Held& held) {
    std::filesystem::path part;
    for (const auto& name : path_) {
      part /= name;
      if (mkdir(part.c_str(), 0777) == 0) {
        if (!made_) {
          made_ = part;
          held.Add(part);
        }
        continue;
      }
      const int error = errno;
      struct stat status {};
      if (error == EEXIST && stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
      if (made_) held.Remove(*made_);
      throw CannotWrite(path_, error == EEXIST ? std::strerror(ENOTDIR) : std::strerror(error));
    }
  });
}

MadeDirectory::~MadeDirectory() {
  if (made_) leftovers_.Change([&](Leftovers::Held& held) { held.Remove(*made_); });
}

void MadeDirectory::Keep() {
  if (made_) leftovers_.Change([&](Leftovers::Held& held) { held.Forget(*made_); });
  made_.reset();
}

}  // namespace ringwave::capture
