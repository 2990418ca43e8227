// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/BeatClock.h"
#include "platform/Timer.h"
#include "platform/headless/HeadlessBackend.h"

namespace ringwave {
namespace {

constexpr std::int64_t Period = BeatClock::PeriodNs;

using Beats = std::vector<std::int64_t>;

struct Tick {
  std::string Timer;
  std::int64_t Beat = 0;
  bool operator==(const Tick&) const = default;
};

// Real timers of a real application on the headless backend, each logging the beat of every tick.
class TimerBench {
 public:
  explicit TimerBench(ServiceOrder order = ServiceOrder::MostRecentlyEnabledFirst)
      : backend(order) {}

  // A stopped timer; its handler logs the tick, then runs also(timer).
  TTimer& MakeTimer(const std::string& name, std::uint32_t interval = 1,
                    std::function<void(TTimer&)> also = {}) {
    auto& timer = *timers_.emplace_back(std::make_unique<TTimer>(name, application.Clock()));
    timer.SetEnabled(false);
    timer.SetInterval(interval);
    timer.SetOnTimer(TNotifyEvent(name, [this, &timer, also = std::move(also)](TObject&) {
      log.push_back({timer.Name(), backend.BeatsServed()});
      if (also) also(timer);
    }));
    return timer;
  }

  // As a handler may: the timer goes at once.
  void Destroy(const TTimer& timer) {
    std::erase_if(timers_, [&](const auto& owned) { return owned.get() == &timer; });
  }

  Beats BeatsOf(const std::string& name) const {
    Beats beats;
    for (const auto& tick : log) {
      if (tick.Timer == name) beats.push_back(tick.Beat);
    }
    return beats;
  }

  headless::HeadlessBackend backend;
  TApplication application{backend};
  std::vector<Tick> log;

 private:
  std::vector<std::unique_ptr<TTimer>> timers_;  // destroyed before the application's clock
};

TEST(BeatClock, FirstTickComesOneFullPeriodAfterEnabling) {
  TimerBench bench;
  auto& first = bench.MakeTimer("First");
  auto& second = bench.MakeTimer("Second");
  first.SetEnabled(true);
  bench.backend.ServeBeats(3);
  second.SetEnabled(true);  // from outside a beat, on the boundary of beat 3
  bench.backend.ServeBeats(2);
  EXPECT_EQ(bench.BeatsOf("First"), (Beats{1, 2, 3, 4, 5}));
  EXPECT_EQ(bench.BeatsOf("Second"), (Beats{4, 5}));
}

TEST(BeatClock, ATimerEnabledInsideATickFirstTicksInTheNextBeat) {
  TimerBench bench;
  auto& late = bench.MakeTimer("Late");
  auto& early = bench.MakeTimer("Early", 1, [&](TTimer&) {
    if (bench.backend.BeatsServed() == 2) late.SetEnabled(true);
  });
  early.SetEnabled(true);
  bench.backend.ServeBeats(4);
  EXPECT_EQ(bench.BeatsOf("Late"), (Beats{3, 4}));
}

// Each case assigns Enabled true and Interval 100 to a running timer of Interval 100 at beat 10;
// the timer must keep ticking on beats 7, 14, 21, 28.
enum class Assigner { Outside, AnotherHandler };

TEST(BeatClock, AssigningTheValueAPropertyHasKeepsTheTimersPhase) {
  for (const auto assigner : {Assigner::Outside, Assigner::AnotherHandler}) {
    SCOPED_TRACE(assigner == Assigner::Outside ? "from outside a beat" : "from another handler");
    TimerBench bench;
    auto& slow = bench.MakeTimer("Slow", 100);
    auto& fast = bench.MakeTimer("Fast", 1, [&](TTimer&) {
      if (assigner == Assigner::AnotherHandler && bench.backend.BeatsServed() == 10) {
        slow.SetEnabled(true);
        slow.SetInterval(100);
      }
    });
    slow.SetEnabled(true);
    fast.SetEnabled(true);
    bench.backend.ServeBeats(10);
    if (assigner == Assigner::Outside) {
      slow.SetEnabled(true);
      slow.SetInterval(100);
    }
    bench.backend.ServeBeats(20);
    EXPECT_EQ(bench.BeatsOf("Slow"), (Beats{7, 14, 21, 28}));
    EXPECT_EQ(bench.BeatsOf("Fast").size(), 30u);
  }
}

TEST(BeatClock, ANewIntervalRestartsThePeriodFromTheAssignment) {
  TimerBench bench;
  auto& timer = bench.MakeTimer("Timer", 100);
  timer.SetEnabled(true);
  bench.backend.ServeBeats(10);
  // 10 * 15.625 + 200 = 356.25 ms: beat 23; then every 13 beats (200 / 15.625 = 12.8).
  timer.SetInterval(200);
  bench.backend.ServeBeats(30);
  EXPECT_EQ(bench.BeatsOf("Timer"), (Beats{7, 23, 36}));
}

struct IntervalCase {
  std::uint32_t Interval;
  Beats FirstTicks;
};

TEST(BeatClock, ALongIntervalTicksOnTheFirstBeatAtLeastThatLongAfterTheLastTick) {
  const IntervalCase cases[] = {
      {1, {1, 2, 3, 4}},           {15, {1, 2, 3, 4}},      // below a beat: as fast as a beat
      {16, {2, 4, 6, 8}},                                   // just over a beat
      {20, {2, 4, 6, 8}},          {100, {7, 14, 21, 28}},  // 6.4 beats
      {1000, {64, 128, 192, 256}},                          // exactly 64 beats
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Interval " << c.Interval);
    TimerBench bench;
    bench.MakeTimer("Timer", c.Interval).SetEnabled(true);
    bench.backend.ServeBeats(c.FirstTicks.back());
    EXPECT_EQ(bench.BeatsOf("Timer"), c.FirstTicks);
  }
}

TEST(BeatClock, ATimerThatStopsItselfIsNotCalledAgainAndTheClockSleeps) {
  TimerBench bench;
  auto& timer = bench.MakeTimer("Timer", 1, [&](TTimer& self) {
    if (bench.backend.BeatsServed() == 3) self.SetEnabled(false);
  });
  timer.SetEnabled(true);
  // The headless loop runs while a wake-up is armed, so it ends once nothing runs.
  bench.application.Run();
  EXPECT_EQ(bench.BeatsOf("Timer"), (Beats{1, 2, 3}));
  EXPECT_EQ(bench.backend.BeatsServed(), 3);
  EXPECT_TRUE(bench.application.Clock().IsAsleep());
}

TEST(BeatClock, ATimerStoppedByAnEarlierHandlerOfTheSameBeatIsNotServedInIt) {
  TimerBench bench;
  auto& victim = bench.MakeTimer("Victim");
  auto& stopper = bench.MakeTimer("Stopper", 1, [&](TTimer&) {
    if (bench.backend.BeatsServed() == 3) victim.SetEnabled(false);
  });
  victim.SetEnabled(true);
  stopper.SetEnabled(true);  // enabled last, so served first
  bench.backend.ServeBeats(6);
  EXPECT_EQ(bench.log.front(), (Tick{"Stopper", 1}));
  EXPECT_EQ(bench.BeatsOf("Victim"), (Beats{1, 2}));
  EXPECT_EQ(bench.BeatsOf("Stopper"), (Beats{1, 2, 3, 4, 5, 6}));
}

TEST(BeatClock, ATimerRestartedByAnEarlierHandlerOfTheSameBeatWaitsAFreshPeriod) {
  TimerBench bench;
  auto& victim = bench.MakeTimer("Victim");
  auto& restarter = bench.MakeTimer("Restarter", 1, [&](TTimer&) {
    if (bench.backend.BeatsServed() != 3) return;
    victim.SetEnabled(false);
    victim.SetEnabled(true);
  });
  victim.SetEnabled(true);
  restarter.SetEnabled(true);
  bench.backend.ServeBeats(5);
  EXPECT_EQ(bench.BeatsOf("Victim"), (Beats{1, 2, 4, 5}));
}

TEST(BeatClock, ReEnablingStartsAFreshPeriod) {
  TimerBench bench;
  auto& timer = bench.MakeTimer("Timer", 100, [](TTimer& self) { self.SetEnabled(false); });
  timer.SetEnabled(true);
  bench.backend.ServeBeats(10);
  timer.SetEnabled(true);
  bench.backend.ServeBeats(15);
  EXPECT_EQ(bench.BeatsOf("Timer"), (Beats{7, 17}));
}

// A dispatcher that logs the beat of every tick, for a clock of the test's own.
class TickLog : public TimerDispatcher {
 public:
  explicit TickLog(const headless::HeadlessBackend& backend) : backend_(backend) {}
  void DispatchTick(TTimer& timer) override {
    ticks.push_back({std::string(timer.Name()), backend_.BeatsServed()});
  }
  void BeatServed() override {}

  Beats BeatsOf(const std::string& name) const {
    Beats beats;
    for (const auto& tick : ticks) {
      if (tick.Timer == name) beats.push_back(tick.Beat);
    }
    return beats;
  }

  std::vector<Tick> ticks;

 private:
  const headless::HeadlessBackend& backend_;
};

// Held for eight beats, a clock that wakes starts its grid eight beats after the assignment, every
// timer started outside a beat with it, each in its own period; and it holds again each time it
// wakes.
TEST(BeatClock, AHeldClockStartsItsGridThatLongAfterTheAssignmentThatWakesIt) {
  headless::HeadlessBackend backend;
  TickLog log(backend);
  BeatClock clock(backend.Clock(), log, ServiceOrder::MostRecentlyEnabledFirst, 8 * Period);
  TTimer fast("Fast", clock);
  TTimer slow("Slow", clock);
  for (TTimer* timer : {&fast, &slow}) {
    timer->SetEnabled(false);
    timer->SetOnTimer(TNotifyEvent(std::string(timer->Name()), [](TObject&) {}));
  }
  fast.SetInterval(1);
  slow.SetInterval(100);  // 6.4 beats
  backend.ServeBeats(2);
  fast.SetEnabled(true);
  slow.SetEnabled(true);
  backend.ServeBeats(15);
  EXPECT_EQ(log.BeatsOf("Fast"), (Beats{11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(log.BeatsOf("Slow"), (Beats{17}));
  fast.SetEnabled(false);
  slow.SetEnabled(false);
  log.ticks.clear();
  fast.SetEnabled(true);
  backend.ServeBeats(10);
  EXPECT_EQ(log.BeatsOf("Fast"), (Beats{26, 27}));
}

struct OrderCase {
  ServiceOrder Order;
  bool EnableCreatedFirstFirst;
  std::vector<std::string> ServedInABeat;
};

TEST(BeatClock, TimersDueTogetherAreServedInTheClocksOrder) {
  const OrderCase cases[] = {
      {ServiceOrder::MostRecentlyEnabledFirst, true, {"Created2", "Created1"}},
      {ServiceOrder::MostRecentlyEnabledFirst, false, {"Created1", "Created2"}},
      {ServiceOrder::CreationOrder, true, {"Created1", "Created2"}},
      {ServiceOrder::CreationOrder, false, {"Created1", "Created2"}},
      {ServiceOrder::ReverseCreationOrder, true, {"Created2", "Created1"}},
      {ServiceOrder::ReverseCreationOrder, false, {"Created2", "Created1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "order " << static_cast<int>(c.Order) << ", "
                 << (c.EnableCreatedFirstFirst ? "Created1" : "Created2") << " enabled first");
    TimerBench bench(c.Order);
    auto& created1 = bench.MakeTimer("Created1");
    auto& created2 = bench.MakeTimer("Created2");
    if (c.EnableCreatedFirstFirst) {
      created1.SetEnabled(true);
      created2.SetEnabled(true);
    } else {
      created2.SetEnabled(true);
      created1.SetEnabled(true);
    }
    bench.backend.ServeBeats(3);
    ASSERT_EQ(bench.log.size(), 6u);
    for (std::size_t i = 0; i < bench.log.size(); ++i) {
      EXPECT_EQ(bench.log[i].Timer, c.ServedInABeat[i % 2]) << "tick " << i;
    }
  }
}

// A handler may destroy any timer, its own included, and then fail. A timer destroyed during a beat
// is not served again, and nothing reads it afterwards: not the clock, which may still have it due
// in the beat, nor the loop that reports the handler's failure by its name. The sanitizer build
// catches a read of a destroyed timer that leaves the log as it should be.
struct DestroyCase {
  const char* Name;
  ServiceOrder Order;
  // Created1 is enabled before Created2; in beat 2 Destroyer's handler destroys Destroyed and
  // throws.
  std::string Destroyer;
  std::string Destroyed;
  std::vector<Tick> Log;
};

TEST(BeatClock, ATimerDestroyedByAHandlerIsNotServedAgain) {
  const DestroyCase cases[] = {
      {"the one served last, by the one served first",
       ServiceOrder::MostRecentlyEnabledFirst,
       "Created2",
       "Created1",
       {{"Created2", 1}, {"Created1", 1}, {"Created2", 2}, {"Created2", 3}}},
      {"the one served last, by the one served first",
       ServiceOrder::CreationOrder,
       "Created1",
       "Created2",
       {{"Created1", 1}, {"Created2", 1}, {"Created1", 2}, {"Created1", 3}}},
      {"the one served last, by the one served first",
       ServiceOrder::ReverseCreationOrder,
       "Created2",
       "Created1",
       {{"Created2", 1}, {"Created1", 1}, {"Created2", 2}, {"Created2", 3}}},
      {"the one served first, by itself",
       ServiceOrder::MostRecentlyEnabledFirst,
       "Created2",
       "Created2",
       {{"Created2", 1}, {"Created1", 1}, {"Created2", 2}, {"Created1", 2}, {"Created1", 3}}},
      {"the one served first, by itself",
       ServiceOrder::CreationOrder,
       "Created1",
       "Created1",
       {{"Created1", 1}, {"Created2", 1}, {"Created1", 2}, {"Created2", 2}, {"Created2", 3}}},
      {"the one served first, by itself",
       ServiceOrder::ReverseCreationOrder,
       "Created2",
       "Created2",
       {{"Created2", 1}, {"Created1", 1}, {"Created2", 2}, {"Created1", 2}, {"Created1", 3}}},
      {"the one served last, by itself",
       ServiceOrder::MostRecentlyEnabledFirst,
       "Created1",
       "Created1",
       {{"Created2", 1}, {"Created1", 1}, {"Created2", 2}, {"Created1", 2}, {"Created2", 3}}},
      {"the one served last, by itself",
       ServiceOrder::CreationOrder,
       "Created2",
       "Created2",
       {{"Created1", 1}, {"Created2", 1}, {"Created1", 2}, {"Created2", 2}, {"Created1", 3}}},
      {"the one served last, by itself",
       ServiceOrder::ReverseCreationOrder,
       "Created1",
       "Created1",
       {{"Created2", 1}, {"Created1", 1}, {"Created2", 2}, {"Created1", 2}, {"Created2", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Name << ", order " << static_cast<int>(c.Order));
    TimerBench bench(c.Order);
    std::map<std::string, TTimer*> timers;
    const auto destroyInBeat2 = [&](TTimer&) {
      if (bench.backend.BeatsServed() != 2) return;
      bench.Destroy(*timers.at(c.Destroyed));
      throw std::runtime_error("destroyed " + c.Destroyed);
    };
    for (const std::string name : {"Created1", "Created2"}) {
      std::function<void(TTimer&)> also;
      if (name == c.Destroyer) also = destroyInBeat2;
      timers[name] = &bench.MakeTimer(name, 1, also);
    }
    std::vector<std::string> handlersDone;
    bench.application.AfterHandler = [&](const TNotifyEvent& handler) {
      handlersDone.emplace_back(handler.Name());
    };
    timers["Created1"]->SetEnabled(true);
    timers["Created2"]->SetEnabled(true);
    bench.backend.ServeBeats(3);

    EXPECT_EQ(bench.log, c.Log);
    std::vector<std::string> logged;
    for (const auto& tick : bench.log) logged.push_back(tick.Timer);
    EXPECT_EQ(handlersDone, logged);
    EXPECT_EQ(bench.backend.Errors(),
              std::vector<std::string>{c.Destroyer + ": destroyed " + c.Destroyed});
  }
}

TEST(BeatClock, SleepsWhileNoTimerCanTick) {
  TimerBench bench;
  // The headless loop runs while a wake-up is armed: a clock awake here would never let it end.
  ASSERT_TRUE(bench.application.Clock().IsAsleep());
  bench.application.Run();
  EXPECT_EQ(bench.backend.BeatsServed(), 0);

  // Enabled, but without a handler or with Interval 0: nothing can tick.
  TTimer unbound("Unbound", bench.application.Clock());
  unbound.SetInterval(1);
  auto& stopped = bench.MakeTimer("Stopped", 0);
  stopped.SetEnabled(true);
  EXPECT_TRUE(unbound.Enabled());
  ASSERT_TRUE(bench.application.Clock().IsAsleep());
  bench.application.Run();
  EXPECT_EQ(bench.backend.BeatsServed(), 0);
  EXPECT_TRUE(bench.log.empty());
}

TEST(BeatClock, BindingAHandlerToAnEnabledTimerStartsAFreshPeriodAndUnbindingStopsIt) {
  TimerBench bench;
  TTimer timer("Timer", bench.application.Clock());
  timer.SetInterval(1);
  bench.backend.ServeBeats(2);
  Beats ticks;
  timer.SetOnTimer(
      TNotifyEvent("Tick", [&](TObject&) { ticks.push_back(bench.backend.BeatsServed()); }));
  EXPECT_FALSE(bench.application.Clock().IsAsleep());
  bench.backend.ServeBeats(2);
  timer.SetOnTimer({});
  EXPECT_TRUE(bench.application.Clock().IsAsleep());
  bench.backend.ServeBeats(2);
  EXPECT_EQ(ticks, (Beats{3, 4}));
}

// A clock source whose time the test sets, so a wake-up can come late, early or not at all.
class ManualClockSource final : public ClockSource {
 public:
  std::int64_t NowNs() const override { return Now; }
  void WakeAt(BeatClock&, std::optional<std::int64_t> deadlineNs) override { Armed = deadlineNs; }

  std::int64_t Now = 0;
  std::optional<std::int64_t> Armed;
};

class HandlerRunner final : public TimerDispatcher {
 public:
  void DispatchTick(TTimer& timer) override { timer.OnTimer()(timer); }
  void BeatServed() override { ++BeatsServed; }
  int BeatsServed = 0;
};

// A beat clock on a manual source, its grid starting at an odd time.
class ManualClockTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t Start = 1'000'000'007;

  TTimer& MakeTimer(const std::string& name, std::function<void(TTimer&)> also = {}) {
    auto& timer = *timers_.emplace_back(std::make_unique<TTimer>(name, clock));
    timer.SetEnabled(false);
    timer.SetInterval(1);
    timer.SetOnTimer(TNotifyEvent(name, [this, &timer, also = std::move(also)](TObject&) {
      ++calls[timer.Name()];
      if (also) also(timer);
    }));
    return timer;
  }

  // Sets the time and, as a backend does once an armed wake-up has come, wakes the clock.
  void WakeAt(std::int64_t nowNs) {
    source.Now = nowNs;
    clock.Wake();
  }

  ManualClockSource source;
  HandlerRunner runner;
  BeatClock clock{source, runner, ServiceOrder::MostRecentlyEnabledFirst};
  std::map<std::string, int> calls;

 private:
  std::vector<std::unique_ptr<TTimer>> timers_;
};

TEST_F(ManualClockTest, MissedBeatsMergeIntoOneTickPerTimerAndTheGridStays) {
  source.Now = Start;
  MakeTimer("A").SetEnabled(true);
  MakeTimer("B").SetEnabled(true);
  ASSERT_EQ(source.Armed, Start + Period);

  WakeAt(Start + 5 * Period + Period / 2);
  EXPECT_EQ(calls, (std::map<std::string, int>{{"A", 1}, {"B", 1}}));
  EXPECT_EQ(runner.BeatsServed, 1);
  EXPECT_EQ(source.Armed, Start + 6 * Period);

  WakeAt(Start + 6 * Period);
  EXPECT_EQ(calls, (std::map<std::string, int>{{"A", 2}, {"B", 2}}));
  EXPECT_EQ(source.Armed, Start + 7 * Period);

  // Late by most of a beat, three times over: the deadlines stay on the first grid.
  for (std::int64_t beat = 9; beat <= 11; ++beat) {
    WakeAt(Start + beat * Period + Period - 1);
    EXPECT_EQ(source.Armed, Start + (beat + 1) * Period);
  }
  EXPECT_EQ(calls["A"], 5);
}

TEST_F(ManualClockTest, AnEarlyWakeUpServesNothingAndKeepsTheDeadline) {
  source.Now = Start;
  MakeTimer("A").SetEnabled(true);
  WakeAt(Start + Period - 1);
  EXPECT_EQ(calls["A"], 0);
  EXPECT_EQ(runner.BeatsServed, 0);
  EXPECT_EQ(source.Armed, Start + Period);
  WakeAt(Start + Period);
  EXPECT_EQ(calls["A"], 1);
}

TEST_F(ManualClockTest, AnEnableBetweenBeatsTicksOnTheFirstBeatAFullPeriodLater) {
  source.Now = Start;
  MakeTimer("A").SetEnabled(true);
  WakeAt(Start + Period);
  WakeAt(Start + 2 * Period);
  source.Now = Start + 2 * Period + Period / 2;
  MakeTimer("B").SetEnabled(true);
  EXPECT_EQ(source.Armed, Start + 3 * Period);
  WakeAt(Start + 3 * Period);
  EXPECT_EQ(calls["B"], 0);
  WakeAt(Start + 4 * Period);
  EXPECT_EQ(calls["B"], 1);
  EXPECT_EQ(calls["A"], 4);
}

TEST_F(ManualClockTest, AnEnableInsideALateTickCountsFromThatBeatsDeadline) {
  source.Now = Start;
  auto& late = MakeTimer("Late");
  MakeTimer("Early", [&](TTimer&) { late.SetEnabled(true); }).SetEnabled(true);
  // Beat 1 is served most of a period late; Late must still tick on beat 2, not beat 3.
  WakeAt(Start + Period + Period * 9 / 10);
  EXPECT_EQ(source.Armed, Start + 2 * Period);
  WakeAt(Start + 2 * Period);
  EXPECT_EQ(calls["Late"], 1);
}

TEST_F(ManualClockTest, AHandlerSlowerThanABeatSlowsTheTimerWithoutABurst) {
  source.Now = Start;
  MakeTimer("Slow", [&](TTimer&) { source.Now += 3 * Period + Period / 5; }).SetEnabled(true);
  WakeAt(Start + Period);  // the handler runs until beat 4.2
  WakeAt(source.Now);
  EXPECT_EQ(calls["Slow"], 2);
  EXPECT_EQ(source.Armed, Start + 5 * Period);
}

TEST_F(ManualClockTest, AHandlerThatStopsItsTimerAfterItsNextTickFellDueIsNotCalledAgain) {
  source.Now = Start;
  MakeTimer("Slow", [&](TTimer& self) {
    source.Now += 3 * Period;
    self.SetEnabled(false);
  }).SetEnabled(true);
  WakeAt(Start + Period);
  EXPECT_EQ(source.Armed, std::nullopt);
  EXPECT_TRUE(clock.IsAsleep());
  WakeAt(Start + 10 * Period);
  EXPECT_EQ(calls["Slow"], 1);
}

TEST_F(ManualClockTest, AfterSleepingTheGridStartsAfreshFromTheEnabling) {
  source.Now = Start;
  auto& timer = MakeTimer("A");
  timer.SetEnabled(true);
  WakeAt(Start + Period);
  WakeAt(Start + 2 * Period);
  source.Now = Start + 2 * Period + Period / 3;
  timer.SetEnabled(false);
  EXPECT_TRUE(clock.IsAsleep());
  EXPECT_EQ(source.Armed, std::nullopt);

  const std::int64_t again = Start + 10 * Period + Period * 7 / 10;
  source.Now = again;
  timer.SetEnabled(true);
  EXPECT_FALSE(clock.IsAsleep());
  EXPECT_EQ(source.Armed, again + Period);
  WakeAt(again + Period);
  EXPECT_EQ(calls["A"], 3);
  EXPECT_EQ(source.Armed, again + 2 * Period);
}

TEST_F(ManualClockTest, AWakeUpWhileAsleepDoesNothing) {
  MakeTimer("A");
  WakeAt(Start);
  EXPECT_EQ(runner.BeatsServed, 0);
  EXPECT_EQ(source.Armed, std::nullopt);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace ringwave
