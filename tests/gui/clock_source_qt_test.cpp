// SPDX-License-Identifier: MIT
// The Qt backend's beat clock sources, each driving a real beat clock on Qt's event loop: the one
// the build picks (a timerfd on Linux) and the portable precise timer, tested here on Linux too.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Timer.h"
#include "platform/qt/DefaultClockSource.h"
#include "platform/qt/PreciseTimerClockSource.h"

namespace ringwave::qt {
namespace {

using namespace std::chrono_literals;

// Notes when each tick came, by the source's own clock.
class TickTimes final : public TimerDispatcher {
 public:
  explicit TickTimes(const ClockSource& source) : source_(source) {}
  void DispatchTick(TTimer&) override { Times.push_back(source_.NowNs()); }
  void BeatServed() override {}
  std::vector<std::int64_t> Times;

 private:
  const ClockSource& source_;
};

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool RunLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return condition();
}

struct SourceCase {
  const char* Name;
  std::function<std::unique_ptr<ClockSource>()> Make;
};

void PrintTo(const SourceCase& sourceCase, std::ostream* stream) {
  *stream << sourceCase.Name;
}

class ClockSourceTest : public ::testing::TestWithParam<SourceCase> {
 protected:
  std::unique_ptr<ClockSource> source = GetParam().Make();
  TickTimes ticks{*source};
  BeatClock clock{*source, ticks, ServiceOrder::MostRecentlyEnabledFirst};
  TTimer timer{"Timer1", clock};

  // The timer is enabled from its creation, so binding its handler is what starts it: the time is
  // taken before that, and every beat falls after it.
  void Start() {
    enabledAtNs = source->NowNs();
    timer.SetInterval(1);
    timer.SetOnTimer(TNotifyEvent("Timer1Timer", [](TObject&) {}));
    timer.SetEnabled(true);
  }

  std::int64_t enabledAtNs = 0;
};

TEST_P(ClockSourceTest, EveryTickComesOnABeatOfItsOwnNeverBeforeIt) {
  constexpr std::size_t Ticks = 32;
  Start();
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.Times.size() >= Ticks; }, 10s))
      << ticks.Times.size() << " ticks within 10 s";
  // Each tick has a beat of its own, and beats fall PeriodNs apart from the enabling on: the k-th
  // tick comes k periods after it at the earliest, however late the loop runs.
  for (std::size_t k = 1; k <= Ticks; ++k) {
    SCOPED_TRACE("tick " + std::to_string(k));
    EXPECT_GE(ticks.Times[k - 1] - enabledAtNs, static_cast<std::int64_t>(k) * BeatClock::PeriodNs);
  }
}

TEST_P(ClockSourceTest, ADisabledTimerLetsTheClockSleep) {
  Start();
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.Times.size() >= 3; }, 10s));
  timer.SetEnabled(false);
  EXPECT_TRUE(clock.IsAsleep());
  const std::size_t ticksWhenDisabled = ticks.Times.size();
  // Ten beats' time in which nothing may come.
  RunLoopUntil([] { return false; },
               10 * std::chrono::milliseconds(BeatClock::PeriodNs / 1'000'000));
  EXPECT_EQ(ticks.Times.size(), ticksWhenDisabled);
}

TEST_P(ClockSourceTest, ReArmingReplacesTheEarlierWakeUp) {
  // The timer's first tick is a long way off; made shorter, it comes a beat after the change.
  timer.SetInterval(60'000);
  timer.SetOnTimer(TNotifyEvent("Timer1Timer", [](TObject&) {}));
  timer.SetEnabled(true);
  const std::int64_t shortenedAtNs = source->NowNs();
  timer.SetInterval(1);
  ASSERT_TRUE(RunLoopUntil([&] { return !ticks.Times.empty(); }, 10s))
      << "no tick within 10 s of the change";
  EXPECT_GE(ticks.Times.front() - shortenedAtNs, BeatClock::PeriodNs);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ClockSourceTest,
    ::testing::Values(SourceCase{"BuildDefault", MakeDefaultClockSource},
                      SourceCase{"PreciseTimer",
                                 [] { return std::make_unique<PreciseTimerClockSource>(); }}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace ringwave::qt

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
