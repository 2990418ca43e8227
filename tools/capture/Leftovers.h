// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tools/capture/Descriptor.h"

namespace ringwave::capture {

// What a run has made that must not stay unless the run finishes, each entry by its folder and
// its name there: temporary files under a name of their own, folders it created, and its folder of
// frames being written; and, for its last words, the names it writes in place (a FIFO, a device,
// standard output), which may have had part of the run. Each change is made under one lock, so
// that RemoveAllForGood, which a fatal signal runs from another thread, never comes between making
// an entry and recording it, or between putting a file in place and forgetting it.
class Leftovers {
 public:
  enum class Kind {
    File,
    // Removed only when empty: whatever someone else put in it stays, and so does the folder.
    Directory,
    // A folder of the run's own under its hidden name, 0700: all the files in it are the run's.
    Staging,
  };
  struct Made {
    Folder In;
    std::string Name;
    Kind What = Kind::File;
    std::filesystem::path Shown;  // how the stop line names it
  };

  // What a change may do, only while the lock is held.
  class Held {
   public:
    void Add(Made made) { leftovers_.made_.push_back(std::move(made)); }
    // It is finished, and stays.
    void Forget(const Folder& in, const std::string& name);
    // Removes it as its kind says and forgets it; a folder that cannot go is recorded as left.
    void Remove(const Folder& in, const std::string& name);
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

  // What the run leaves for its last words.
  struct LastWords {
    std::vector<std::string> WrittenInPlace;
    // Folders the run made that hold what others put there, and so stay.
    std::vector<std::string> Left;
  };
  // Removes everything recorded and keeps the lock for good, so that nothing is made or put in
  // place after it; for the end of the process.
  LastWords RemoveAllForGood();

 private:
  std::recursive_mutex mutex_;
  std::vector<Made> made_;
  std::vector<std::string> inPlace_;
  std::vector<std::string> left_;
};

}  // namespace ringwave::capture
