// SPDX-License-Identifier: MIT
#include "tools/capture/Leftovers.h"

#include <algorithm>

namespace ringwave::capture {

void Leftovers::Held::Forget(const std::filesystem::path& path) {
  auto& made = leftovers_.made_;
  if (const auto found = std::ranges::find(made, path); found != made.end()) made.erase(found);
}

void Leftovers::Held::Remove(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  Forget(path);
}

std::vector<std::string> Leftovers::RemoveAllForGood() {
  mutex_.lock();
  Held held(*this);
  // The latest first: a file made inside a directory the run made goes before the directory.
  while (!made_.empty()) held.Remove(made_.back());
  return inPlace_;
}

}  // namespace ringwave::capture
