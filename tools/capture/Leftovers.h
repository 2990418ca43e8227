// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace ringwave::capture {

// What a run has made that must not stay unless the run finishes: temporary files under a name of
// their own and directories it created (with all they hold), and, for its last words, the names it
// writes in place (a FIFO, a device, standard output), which may have had part of the run. Each
// change is made under one lock, so that RemoveAllForGood, which a fatal signal runs from another
// thread, never comes between making a file and recording it, or between putting a file in place
// and forgetting it.
class Leftovers {
 public:
  // What a change may do, only while the lock is held.
  class Held {
   public:
    void Add(const std::filesystem::path& path) { leftovers_.made_.push_back(path); }
    // It is finished, and stays.
    void Forget(const std::filesystem::path& path);
    // Removes it (a file, or a directory with all it holds) and forgets it.
    void Remove(const std::filesystem::path& path);
    void AddWrittenInPlace(std::string name) { leftovers_.inPlace_.push_back(std::move(name)); }

   private:
    friend class Leftovers;
    explicit Held(Leftovers& leftovers) : leftovers_(leftovers) {}
    Leftovers& leftovers_;
  };

  // Runs change(Held&) under the lock; a change may make further changes within it.
  template <typename Changing>
  decltype(auto) Change(Changing change) {
    const std::lock_guard lock(mutex_);
    Held held(*this);
    return change(held);
  }

  // Removes everything recorded and keeps the lock for good, so that nothing is made or put in
  // place after it; for the end of the process. Returns the names written in place.
  std::vector<std::string> RemoveAllForGood();

 private:
  std::recursive_mutex mutex_;
  std::vector<std::filesystem::path> made_;
  std::vector<std::string> inPlace_;
};

}  // namespace ringwave::capture
