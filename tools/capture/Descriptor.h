// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <memory>
#include <utility>

namespace ringwave::capture {

// An open file descriptor, closed with its owner.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }

  int Get() const { return descriptor_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  // Gives the descriptor up to a new owner.
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_ = -1;
};

// A folder as the run holds it open (O_PATH): every name in it is looked up relative to it, so
// that the kernel resolves each name once and a path of any length works.
using Folder = std::shared_ptr<const Descriptor>;

}  // namespace ringwave::capture
