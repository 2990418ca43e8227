// SPDX-License-Identifier: MIT
#include "tests/soak/LiveHeap.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ringwave::testing {

namespace {

// Each block carries its size in front, so that every form of operator delete can count it back.
// The header keeps the alignment that malloc gives.
constexpr std::size_t HeaderSize = alignof(std::max_align_t);

std::int64_t liveBytes = 0;

void* Allocate(std::size_t size) {
  void* block = std::malloc(HeaderSize + size);
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  liveBytes += static_cast<std::int64_t>(size);
  return static_cast<char*>(block) + HeaderSize;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - HeaderSize;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  liveBytes -= static_cast<std::int64_t>(size);
  std::free(block);
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

std::int64_t LiveHeapBytes() {
  return liveBytes;
}

}  // namespace ringwave::testing

// Every form that a sanitizer runtime would otherwise supply itself is replaced, so no block
// crosses from one allocator to the other. The over-aligned forms are left to the library: nothing
// under test uses them, and theirs pair among themselves.
void* operator new(std::size_t size) {
  return ringwave::testing::Allocate(size);
}
void* operator new[](std::size_t size) {
  return ringwave::testing::Allocate(size);
}
void operator delete(void* pointer) noexcept {
  ringwave::testing::Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  ringwave::testing::Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  ringwave::testing::Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  ringwave::testing::Release(pointer);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ringwave::testing::AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ringwave::testing::AllocateOrNull(size);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  ringwave::testing::Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  ringwave::testing::Release(pointer);
}
