// SPDX-License-Identifier: MIT
#include "platform/win32/WaitableTimerClockSource.h"

#include <algorithm>
#include <stdexcept>

namespace ringwave::win32 {

namespace {

// The Windows SDK names it; MinGW-w64's headers do not yet. Windows before 10 (1803) refuses it.
constexpr DWORD HighResolutionTimerFlag = 0x00000002;

std::int64_t CounterFrequency() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace

HANDLE CreateBeatTimer() {
  HANDLE timer =
      CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimerFlag, TIMER_ALL_ACCESS);
  return timer != nullptr ? timer : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

std::int64_t PerformanceCounterNs() {
  static const std::int64_t frequency = CounterFrequency();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const std::int64_t ticks = counter.QuadPart;
  return ticks / frequency * 1'000'000'000 + ticks % frequency * 1'000'000'000 / frequency;
}

WaitableTimerClockSource::WaitableTimerClockSource() : timer_(CreateBeatTimer()) {
  if (timer_ == nullptr)
    throw std::runtime_error("no timer available (CreateWaitableTimer failed)");
}

WaitableTimerClockSource::~WaitableTimerClockSource() {
  CloseHandle(timer_);
}

// The beat clock's deadlines are steady ones; the waitable timer's absolute due times are wall
// clock times, which move when the system time is set. So each arming is the time left until the
// deadline, rounded up to the timer's 100 ns units so that it never fires before it.
void WaitableTimerClockSource::WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) {
  clock_ = deadlineNs ? &clock : nullptr;
  if (!deadlineNs) {
    CancelWaitableTimer(timer_);
    return;
  }
  deadlineNs_ = *deadlineNs;
  const std::int64_t remainingNs = std::max<std::int64_t>(*deadlineNs - NowNs(), 100);
  LARGE_INTEGER due{};
  due.QuadPart = -((remainingNs + 99) / 100);  // negative: relative
  SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
}

void WaitableTimerClockSource::Fired() {
  if (clock_ != nullptr) clock_->Wake();
}

void WaitableTimerClockSource::WakeIfFired() {
  if (clock_ != nullptr && WaitForSingleObject(timer_, 0) == WAIT_OBJECT_0) clock_->Wake();
}

}  // namespace ringwave::win32
