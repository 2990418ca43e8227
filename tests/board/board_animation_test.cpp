// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/Form1.h"
#include "board/BoardState.h"
#include "board/Turn.h"
#include "platform/BeatClock.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"
#include "tests/board/BoardStatePrinting.h"
#include "tests/board/CanvasReading.h"
#include "tests/board/FormRun.h"
#include "tests/board/StandaloneBoard.h"
#include "tests/support/PictureHash.h"
#include "tests/support/Schedules.h"

namespace ringwave {
namespace {

using testing::BoardReading;
using testing::FormRun;
using testing::HandlerCall;
using testing::PictureHash;
using testing::ReadCanvas;
using testing::SquareOffset;
using testing::StandaloneBoard;

constexpr std::string_view Button1Click = "Button1Click";
constexpr std::string_view Timer1Timer = "Timer1Timer";
constexpr std::string_view Timer3Timer = "Timer3Timer";

// Where every ring of a sweep starts, by direction (Phase mod 4): right, down, left, up. A sweep
// carries the squares to the next direction's start offsets.
constexpr std::array<SquareOffset, 4> StartOffsets{{{0, 0}, {25, 0}, {25, 25}, {0, 25}}};

std::size_t DirectionOf(std::int32_t phase) {
  return static_cast<std::size_t>(phase % 4);
}
SquareOffset EndCorner(std::int32_t phase) {
  return StartOffsets[(DirectionOf(phase) + 1) % 4];
}
bool IsRightOrDown(std::int32_t phase) {
  return DirectionOf(phase) < 2;
}

SquareOffset EvenOffsets(const BoardState& s) {
  return {s.EvenOffsetX, s.EvenOffsetY};
}
SquareOffset OddOffsets(const BoardState& s) {
  return {s.OddOffsetX, s.OddOffsetY};
}

// The ring a tick moves: the current even ring for Timer1, the current odd ring (-1: the empty one)
// for Timer3.
std::int32_t RingMoved(const HandlerCall& call) {
  return call.Name == Timer1Timer ? call.Before.EvenRing : call.Before.OddRing;
}

bool IsSweepChange(const HandlerCall& call) {
  return call.After.Phase != call.Before.Phase;
}

// One completed sweep, as the handler calls show it.
struct Sweep {
  std::int32_t Phase = 0;
  std::int64_t Beats = 0;
  std::int32_t Timer1Ticks = 0;
  std::int32_t Timer3Ticks = 0;
  // By ring, the beats in which it moved, counted from the sweep's first beat as 1.
  std::map<std::int32_t, std::vector<std::int64_t>> BeatsMoved;
  const HandlerCall* Change = nullptr;  // the tick that ended it
};

// The sweeps completed since the last press. A sweep begins with the beat after the press or after
// the one that held the previous sweep change.
std::vector<Sweep> CompletedSweeps(const std::vector<HandlerCall>& calls) {
  std::vector<Sweep> sweeps;
  Sweep current;
  std::int64_t beforeFirstBeat = 0;
  for (const auto& call : calls) {
    if (call.Name == Button1Click) {
      sweeps.clear();
      current = {};
      beforeFirstBeat = call.Beat;
      continue;
    }
    current.Phase = call.Before.Phase;
    ++(call.Name == Timer1Timer ? current.Timer1Ticks : current.Timer3Ticks);
    auto& beats = current.BeatsMoved[RingMoved(call)];
    const auto beat = call.Beat - beforeFirstBeat;
    if (beats.empty() || beats.back() != beat) beats.push_back(beat);
    if (IsSweepChange(call)) {
      current.Beats = beat;
      current.Change = &call;
      sweeps.push_back(std::move(current));
      current = {};
      beforeFirstBeat = call.Beat;
    }
  }
  return sweeps;
}

std::vector<std::int64_t> BeatRange(std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> beats(static_cast<std::size_t>(last - first + 1));
  std::iota(beats.begin(), beats.end(), first);
  return beats;
}

// Presses Button1 and serves beats until that many sweeps have ended.
void RunSweeps(FormRun& run, std::int32_t sweeps) {
  run.Press();
  const auto limit = run.Beat() + 100 * static_cast<std::int64_t>(sweeps);
  while (BoardVariables.Phase < sweeps && run.Beat() < limit) run.ServeBeat();
  ASSERT_EQ(BoardVariables.Phase, sweeps) << "the sweeps did not end within " << limit << " beats";
}

// Where each ring's squares were last drawn, followed from the board variables after every
// handler: a moving ring stands at its offsets, an even ring that has just ended at the corner its
// sweep leads to, a newly started ring at its offsets, and every other ring where it was.
class ShownRings {
 public:
  void After(const HandlerCall& call) {
    const auto& after = call.After;
    if (call.Name == Button1Click) {
      shown_.fill({0, 0});
    } else if (call.Name == Timer1Timer) {
      Set(call.Before.EvenRing, call.Timer1Enabled ? EvenOffsets(after) : EndCorner(after.Phase));
      if (after.OddRing != call.Before.OddRing) Set(after.OddRing, OddOffsets(after));
    } else {
      Set(call.Before.OddRing, OddOffsets(after));
      if (after.EvenRing != call.Before.EvenRing) Set(after.EvenRing, EvenOffsets(after));
    }
  }
  const std::array<SquareOffset, 5>& Offsets() const { return shown_; }

 private:
  // Ring 5 lies outside the paint box, ring -1 is no ring.
  void Set(std::int32_t ring, SquareOffset offset) {
    if (ring >= 0 && ring < 5) shown_[static_cast<std::size_t>(ring)] = offset;
  }

  std::array<SquareOffset, 5> shown_{};
};

// Follows what the rings should show and reads the picture after a beat against it.
class PictureWatch {
 public:
  explicit PictureWatch(FormRun& run) : run_(run) {
    run.AfterCall = [this](const HandlerCall& call) { shown_.After(call); };
  }
  ~PictureWatch() { run_.AfterCall = nullptr; }

  // The reading, after checking that it holds and shows every ring where it was last drawn.
  BoardReading Check() const {
    auto reading = ReadCanvas(run_.Canvas());
    EXPECT_TRUE(reading.Holds()) << "beat " << run_.Beat() << ": " << reading.Fault;
    for (std::size_t ring = 0; ring < 5 && reading.Holds(); ++ring) {
      EXPECT_EQ(reading.RingOffsets[ring], shown_.Offsets()[ring])
          << "beat " << run_.Beat() << ", ring " << ring;
    }
    return reading;
  }

 private:
  FormRun& run_;
  ShownRings shown_;
};

struct OrderCase {
  testing::Schedule Schedule;
  // Where odd rings 1 and 3 end a right or down sweep.
  std::int32_t OddEnd;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
  *out << testing::CaseNameOf(c.Schedule.Order);
}

constexpr OrderCase OrderCases[] = {
    {testing::ScheduleUnder(ServiceOrder::MostRecentlyEnabledFirst), 25},
    {testing::ScheduleUnder(ServiceOrder::CreationOrder), 25},
    {testing::ScheduleUnder(ServiceOrder::ReverseCreationOrder), 26},
};

// Two full turns and the first sweep of a third.
constexpr std::int32_t SweepsRun = 9;

class AnimationUnderOrder : public ::testing::TestWithParam<OrderCase> {};

INSTANTIATE_TEST_SUITE_P(ServiceOrders, AnimationUnderOrder, ::testing::ValuesIn(OrderCases),
                         [](const auto& instance) {
                           return testing::CaseNameOf(instance.param.Schedule.Order);
                         });

TEST_P(AnimationUnderOrder, SweepLengthsAndTicks) {
  const auto& order = GetParam().Schedule;
  FormRun run(order.Order);
  ASSERT_NO_FATAL_FAILURE(RunSweeps(run, SweepsRun));
  const auto sweeps = CompletedSweeps(run.Calls());
  ASSERT_EQ(sweeps.size(), static_cast<std::size_t>(SweepsRun));

  for (std::size_t i = 0; i < sweeps.size(); ++i) {
    const auto& sweep = sweeps[i];
    SCOPED_TRACE(::testing::Message() << "sweep " << i << ", Phase " << sweep.Phase);
    EXPECT_EQ(sweep.Phase, static_cast<std::int32_t>(i));
    const bool rightOrDown = IsRightOrDown(sweep.Phase);
    EXPECT_EQ(sweep.Beats, i == 0        ? order.FirstSweepBeats
                           : rightOrDown ? order.RightDownBeats
                                         : order.LeftUpBeats);
    EXPECT_EQ(sweep.Timer1Ticks, testing::Timer1TicksPerSweep);
    EXPECT_EQ(sweep.Timer3Ticks, i == 0        ? order.FirstSweepTimer3Ticks
                                 : rightOrDown ? order.RightDownTimer3Ticks
                                               : order.LeftUpTimer3Ticks);
  }
  for (const std::size_t first : {1u, 5u}) {
    std::int64_t turn = 0;
    for (std::size_t i = first; i < first + 4; ++i) turn += sweeps[i].Beats;
    EXPECT_EQ(turn, order.TurnBeats()) << "turn from sweep " << first;
  }
}

TEST_P(AnimationUnderOrder, SweepChangeStartsTheNextDirection) {
  // The tick that ends the sweep runs the next direction's block on the empty odd ring as well,
  // except after an up sweep.
  constexpr std::array<SquareOffset, 4> OddOffsetsAfter{{{25, 1}, {24, 25}, {0, 24}, {0, 0}}};
  FormRun run(GetParam().Schedule.Order);
  ASSERT_NO_FATAL_FAILURE(RunSweeps(run, SweepsRun));
  const auto sweeps = CompletedSweeps(run.Calls());
  ASSERT_EQ(sweeps.size(), static_cast<std::size_t>(SweepsRun));

  for (const auto& sweep : sweeps) {
    SCOPED_TRACE(::testing::Message() << "end of sweep " << sweep.Phase);
    const auto& change = *sweep.Change;
    EXPECT_EQ(change.Name, Timer3Timer);
    EXPECT_EQ(change.Before.OddRing, 5);
    EXPECT_EQ(change.After.Phase, sweep.Phase + 1);
    EXPECT_EQ(OddOffsets(change.After), OddOffsetsAfter[DirectionOf(sweep.Phase)]);
    EXPECT_EQ(EvenOffsets(change.After), StartOffsets[DirectionOf(change.After.Phase)]);
    EXPECT_EQ(change.After.EvenRing, 0);
    EXPECT_EQ(change.After.OddRing, -1);
    EXPECT_TRUE(change.Timer1Enabled);
    EXPECT_TRUE(change.Timer3Enabled);
    // Only ring 5's two walks: the sweep change itself draws nothing.
    EXPECT_EQ(change.Rectangles.size(), 41u + 41u);
  }
}

TEST(Animation, RingsMoveInTheirBeats) {
  const struct {
    std::int32_t Ring;
    std::int64_t RightDownFirst, RightDownLast, LeftUpFirst, LeftUpLast;
  } table[] = {
      {0, 1, 25, 1, 25},   {1, 12, 36, 13, 39}, {2, 26, 50, 28, 52}, {3, 37, 61, 41, 67},
      {4, 51, 75, 56, 80}, {5, 62, 75, 69, 83}, {-1, 1, 11, 1, 12},
  };
  // Serving Timer1 first moves some rings one tick later, but within the same beat.
  for (const auto order : {ServiceOrder::MostRecentlyEnabledFirst, ServiceOrder::CreationOrder}) {
    SCOPED_TRACE(NameOf(order));
    FormRun run(order);
    ASSERT_NO_FATAL_FAILURE(RunSweeps(run, SweepsRun));

    const auto sweeps = CompletedSweeps(run.Calls());
    ASSERT_EQ(sweeps.size(), static_cast<std::size_t>(SweepsRun));
    for (std::size_t i = 0; i < sweeps.size(); ++i) {
      const auto& sweep = sweeps[i];
      const bool firstSweep = i == 0;
      std::map<std::int32_t, std::vector<std::int64_t>> expected;
      for (const auto& row : table) {
        // After the first press Timer3 only starts at ring 0's quarter-cell mark: there is no empty
        // ring, and ring 1, and with it every ring after it, moves one beat later.
        if (firstSweep && row.Ring < 0) continue;
        const auto shift = firstSweep && row.Ring >= 1 ? 1 : 0;
        expected[row.Ring] = IsRightOrDown(sweep.Phase)
                                 ? BeatRange(row.RightDownFirst + shift, row.RightDownLast + shift)
                                 : BeatRange(row.LeftUpFirst + shift, row.LeftUpLast + shift);
      }
      EXPECT_EQ(sweep.BeatsMoved, expected) << "sweep " << i;
    }
  }
}

TEST_P(AnimationUnderOrder, EveryBeatShowsEachRingWhereItWasLastDrawn) {
  const auto& order = GetParam();
  // Where the squares stand once a sweep has ended, by direction: the corner it leads to, except
  // odd rings 1 and 3, which stop two pixels past their cell's edge in left and up sweeps.
  const std::array<SquareOffset, 4> evenEnd{{{25, 0}, {25, 25}, {0, 25}, {0, 0}}};
  const std::array<SquareOffset, 4> oddEnd{
      {{order.OddEnd, 0}, {25, order.OddEnd}, {-2, 25}, {0, -2}}};
  FormRun run(order.Schedule.Order);
  PictureWatch watch(run);
  run.Press();
  watch.Check();

  std::int32_t sweepsEnded = 0;
  while (sweepsEnded < SweepsRun && run.Beat() < 1000) {
    run.ServeBeat();
    const auto reading = watch.Check();
    if (HasFailure()) return;  // one broken beat is enough to show
    if (BoardVariables.Phase == sweepsEnded) continue;
    const auto direction = DirectionOf(sweepsEnded++);
    const std::array<SquareOffset, 5> corners{evenEnd[direction], oddEnd[direction],
                                              evenEnd[direction], oddEnd[direction],
                                              evenEnd[direction]};
    EXPECT_EQ(reading.RingOffsets, corners) << "after sweep " << sweepsEnded - 1;
  }
  EXPECT_EQ(sweepsEnded, SweepsRun);
}

// The turn that the board states is the one its sweeps take under the program's order, which
// SweepLengthsAndTicks counts.
TEST(Animation, ATurnIsFourSweepsUnderTheProgramsOrder) {
  EXPECT_EQ(BeatsInATurn, testing::ScheduleUnder(Backend::ProgramOrder).TurnBeats());
}

TEST(Animation, RepeatsEveryTurnFromTheSecondSweepOn) {
  constexpr std::int64_t Turn = BeatsInATurn;
  constexpr std::int64_t TurnsCompared = 8;
  struct Snapshot {
    BoardState State;
    bool Timer1Enabled = false;
    bool Timer3Enabled = false;
    std::uint64_t Picture = 0;
    bool operator==(const Snapshot&) const = default;
  };
  FormRun run;
  ASSERT_NO_FATAL_FAILURE(RunSweeps(run, 1));
  const auto take = [&run](std::int32_t turnsOn) {
    Snapshot snapshot{BoardVariables, run.Form().Timer1->Enabled(), run.Form().Timer3->Enabled(),
                      PictureHash(run.Canvas().Pixels())};
    // Phase counts on by 4 a turn.
    snapshot.State.Phase -= 4 * turnsOn;
    return snapshot;
  };

  std::vector<Snapshot> firstTurn;
  for (std::int64_t beat = 0; beat < Turn; ++beat) {
    firstTurn.push_back(take(0));
    run.ServeBeat();
  }
  for (std::int64_t turn = 1; turn <= TurnsCompared; ++turn) {
    for (std::int64_t beat = 0; beat < Turn; ++beat) {
      ASSERT_EQ(take(static_cast<std::int32_t>(turn)), firstTurn[static_cast<std::size_t>(beat)])
          << "beat " << beat << " of turn " << turn << " differs from the turn before";
      run.ServeBeat();
    }
  }
}

// The n-th tick of a driver on one ring in one sweep, with the picture right after it.
struct TickSeen {
  HandlerCall Call;
  BoardReading Picture;
};

// Runs the animation from a press and keeps the ticks asked for, each as (handler, Phase, ring,
// n-th tick of that ring in that sweep).
struct TickWanted {
  std::string_view Handler;
  std::int32_t Phase;
  std::int32_t Ring;
  std::int32_t Tick;
};

std::vector<TickSeen> SeeTicks(const std::vector<TickWanted>& wanted, std::int32_t sweeps) {
  std::vector<TickSeen> seen(wanted.size());
  std::map<std::tuple<std::string, std::int32_t, std::int32_t>, std::int32_t> counts;
  FormRun run;
  run.AfterCall = [&](const HandlerCall& call) {
    if (call.Name == Button1Click) return;
    const auto key = std::tuple(call.Name, call.Before.Phase, RingMoved(call));
    const auto tick = ++counts[key];
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const auto& w = wanted[i];
      if (std::tuple(std::string(w.Handler), w.Phase, w.Ring) == key && w.Tick == tick) {
        seen[i] = {call, ReadCanvas(run.Canvas())};
      }
    }
  };
  RunSweeps(run, sweeps);
  run.AfterCall = nullptr;
  return seen;
}

TEST(Animation, EvenRingTicksAtTheirMarks) {
  const struct {
    std::int32_t Phase, Tick;
    SquareOffset EvenAfter;  // the even offsets after the tick
    SquareOffset Drawn;      // where the tick drew ring 0's square
    std::int32_t OddRingAfter;
    SquareOffset OddAfter;
    bool Timer1After, Timer3After;
    std::size_t Rectangles;
    SquareOffset RingOneShows;
  } table[] = {
      // The first tick after the press.
      {0, 1, {1, 0}, {1, 0}, -1, {0, 0}, true, false, 2, {0, 0}},
      // The quarter-cell mark of a right sweep on the 12th tick: ring 1 starts where it stands.
      {0, 12, {12, 0}, {12, 0}, 1, {0, 0}, true, true, 2 + 9, {0, 0}},
      // The half-cell mark on the 25th tick stops Timer1 and puts back the start offsets.
      {0, 25, {0, 0}, {25, 0}, 1, {13, 0}, false, true, 2, {13, 0}},
      // In a left sweep the 12th tick is not yet the quarter-cell mark ...
      {2, 12, {13, 25}, {13, 25}, -1, {13, 25}, true, true, 2, {25, 25}},
      // ... the 13th is.
      {2, 13, {12, 25}, {12, 25}, 1, {25, 25}, true, true, 2 + 9, {25, 25}},
      // Its half-cell mark is 0, and the offsets go back to (25, 25).
      {2, 25, {25, 25}, {0, 25}, 1, {13, 25}, false, true, 2, {13, 25}},
      // After a left sweep ring 1 overhangs its cells until ring 0's quarter-cell mark ...
      {3, 12, {0, 13}, {0, 13}, -1, {0, 13}, true, true, 2, {-2, 25}},
      // ... whose start walk draws it whole at the start offsets.
      {3, 13, {0, 12}, {0, 12}, 1, {0, 25}, true, true, 2 + 9, {0, 25}},
      // The same after an up sweep.
      {4, 11, {11, 0}, {11, 0}, -1, {10, 0}, true, true, 2, {0, -2}},
      {4, 12, {12, 0}, {12, 0}, 1, {0, 0}, true, true, 2 + 9, {0, 0}},
  };
  std::vector<TickWanted> wanted;
  for (const auto& row : table) wanted.push_back({Timer1Timer, row.Phase, 0, row.Tick});
  const auto seen = SeeTicks(wanted, 5);

  for (std::size_t i = 0; i < seen.size(); ++i) {
    const auto& row = table[i];
    const auto& [call, picture] = seen[i];
    SCOPED_TRACE(::testing::Message() << "Phase " << row.Phase << ", tick " << row.Tick);
    ASSERT_EQ(call.Name, Timer1Timer) << "the tick did not come";
    EXPECT_EQ(EvenOffsets(call.After), row.EvenAfter);
    EXPECT_EQ(call.After.OddRing, row.OddRingAfter);
    EXPECT_EQ(OddOffsets(call.After), row.OddAfter);
    EXPECT_EQ(call.Timer1Enabled, row.Timer1After);
    EXPECT_EQ(call.Timer3Enabled, row.Timer3After);
    // A tick never changes these.
    EXPECT_EQ(call.After.Phase, call.Before.Phase);
    EXPECT_EQ(call.After.EvenRing, call.Before.EvenRing);
    EXPECT_EQ(call.After.OddShade, call.Before.OddShade);
    EXPECT_EQ(call.After.EvenShade, 0);
    // The centre cell is black: its square is erased in black at the old offsets and drawn in
    // white at the new ones.
    ASSERT_EQ(call.Rectangles.size(), row.Rectangles);
    const auto before = EvenOffsets(call.Before);
    EXPECT_EQ(call.Rectangles[0], (RectangleCall{200 + before.X, 200 + before.Y, 225 + before.X,
                                                 225 + before.Y, clBlack, clBlack}));
    EXPECT_EQ(call.Rectangles[1],
              (RectangleCall{200 + row.Drawn.X, 200 + row.Drawn.Y, 225 + row.Drawn.X,
                             225 + row.Drawn.Y, clWhite, clWhite}));
    ASSERT_TRUE(picture.Holds()) << picture.Fault;
    EXPECT_EQ(picture.RingOffsets[0], row.Drawn);
    EXPECT_EQ(picture.RingOffsets[1], row.RingOneShows);
  }
}

TEST(Animation, OddRingTicksAtTheirMarks) {
  const struct {
    std::int32_t Phase, Ring, Tick;
    SquareOffset OddAfter;
    std::int32_t EvenRingAfter;
    bool Timer1After, Timer3After;
    std::size_t Rectangles;
  } table[] = {
      // The hand-over on ring 1's 14th tick of a right sweep draws ring 2 and starts Timer1.
      {0, 1, 14, {14, 0}, 2, true, true, 18 + 17},
      // Ring 1's last tick of a right sweep, short of its stop mark.
      {0, 1, 25, {25, 0}, 2, true, true, 18},
      // The hand-over on ring 3's 14th tick draws ring 4.
      {1, 3, 14, {25, 14}, 4, true, true, 50 + 33},
      // In a left sweep the hand-over comes on the 15th tick.
      {2, 1, 15, {10, 25}, 2, true, true, 18 + 17},
      // Ring 1 stops at -2 on its 27th tick of a left sweep and disables Timer3.
      {2, 1, 27, {-2, 25}, 2, true, false, 18},
      // Ring 3 of an up sweep the same.
      {3, 3, 27, {0, -2}, 4, true, false, 50},
      // The empty ring draws nothing, but moves: after a right sweep from (25, 1) down ...
      {1, -1, 1, {25, 2}, 0, true, true, 0},
      // ... and after a down sweep from (24, 25) left, 12 ticks, short of its hand-over mark.
      {2, -1, 12, {12, 25}, 0, true, true, 0},
      // Ring 5's walks all fall outside the paint box.
      {0, 5, 5, {5, 0}, 4, true, true, 82},
  };
  std::vector<TickWanted> wanted;
  for (const auto& row : table) wanted.push_back({Timer3Timer, row.Phase, row.Ring, row.Tick});
  const auto seen = SeeTicks(wanted, 4);

  for (std::size_t i = 0; i < seen.size(); ++i) {
    const auto& row = table[i];
    const auto& [call, picture] = seen[i];
    SCOPED_TRACE(::testing::Message()
                 << "Phase " << row.Phase << ", ring " << row.Ring << ", tick " << row.Tick);
    ASSERT_EQ(call.Name, Timer3Timer) << "the tick did not come";
    EXPECT_EQ(OddOffsets(call.After), row.OddAfter);
    EXPECT_EQ(call.After.OddRing, row.Ring);
    EXPECT_EQ(call.After.EvenRing, row.EvenRingAfter);
    EXPECT_EQ(call.Timer1Enabled, row.Timer1After);
    EXPECT_EQ(call.Timer3Enabled, row.Timer3After);
    EXPECT_EQ(call.After.OddShade, 0);
    EXPECT_EQ(call.Rectangles.size(), row.Rectangles);
    ASSERT_TRUE(picture.Holds()) << picture.Fault;
    if (row.Ring == 1 || row.Ring == 3) {
      EXPECT_EQ(picture.RingOffsets[static_cast<std::size_t>(row.Ring)], row.OddAfter);
    }
  }
}

// The walk cursor is the ring walk's scratch: takes it from other, to compare the rest.
BoardState WithWalkCursorOf(BoardState state, const BoardState& other) {
  state.WalkX = other.WalkX;
  state.WalkY = other.WalkY;
  state.WalkLimit = other.WalkLimit;
  return state;
}

TEST(Animation, PhaseModFourPicksTheDirection) {
  const struct {
    std::int32_t Phase;
    SquareOffset Start;
    SquareOffset Step;
  } table[] = {
      {0, {0, 0}, {1, 0}},
      {1, {25, 0}, {0, 1}},
      {2, {25, 25}, {-1, 0}},
      {3, {0, 25}, {0, -1}},
      {4, {0, 0}, {1, 0}},
      {5, {25, 0}, {0, 1}},
      {6, {25, 25}, {-1, 0}},
      {7, {0, 25}, {0, -1}},
      {std::numeric_limits<std::int32_t>::max(), {0, 25}, {0, -1}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(::testing::Message() << "Phase " << row.Phase);
    StandaloneBoard fresh;
    fresh.state = {.PosX = 200,
                   .PosY = 200,
                   .OddCentreX = 200,
                   .OddCentreY = 200,
                   .EvenOffsetX = row.Start.X,
                   .EvenOffsetY = row.Start.Y,
                   .OddOffsetX = row.Start.X,
                   .OddOffsetY = row.Start.Y,
                   .CellSize = 50,
                   .EvenRing = 0,
                   .OddRing = 1,
                   .Phase = row.Phase};
    BoardState expected = fresh.state;

    fresh.board.Timer1Timer();
    expected.EvenOffsetX += row.Step.X;
    expected.EvenOffsetY += row.Step.Y;
    EXPECT_EQ(fresh.state, WithWalkCursorOf(expected, fresh.state)) << "after a Timer1 tick";

    fresh.board.Timer3Timer();
    expected.OddOffsetX += row.Step.X;
    expected.OddOffsetY += row.Step.Y;
    EXPECT_EQ(fresh.state, WithWalkCursorOf(expected, fresh.state)) << "after a Timer3 tick";
  }
}

TEST(Animation, SetPhaseOffsetsByPhaseModFour) {
  constexpr SquareOffset Untouched{7, 9};
  const struct {
    std::int32_t Phase;
    SquareOffset Offsets;
  } table[] = {
      {0, {0, 0}},  {1, {25, 0}},    {2, {25, 25}},   {3, {0, 25}},    {5, {25, 0}},
      {-4, {0, 0}}, {-1, Untouched}, {-2, Untouched}, {-3, Untouched},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(::testing::Message() << "phase " << row.Phase);
    StandaloneBoard fresh;
    fresh.state = {.EvenOffsetX = Untouched.X,
                   .EvenOffsetY = Untouched.Y,
                   .OddOffsetX = Untouched.X,
                   .OddOffsetY = Untouched.Y,
                   .CellSize = 50,
                   .Phase = 3};
    BoardState expected = fresh.state;

    fresh.board.SetPhaseOffsets(row.Phase);

    expected.EvenOffsetX = expected.OddOffsetX = row.Offsets.X;
    expected.EvenOffsetY = expected.OddOffsetY = row.Offsets.Y;
    EXPECT_EQ(fresh.state, expected);
  }
}

TEST(Animation, SecondPressReplaysTheFirstBesidesEmptyRingTicks) {
  constexpr std::int64_t Beats = 700;
  // The calls of a run from its press on.
  const auto afterPress = [](const std::vector<HandlerCall>& calls, std::size_t press) {
    return std::vector<HandlerCall>(calls.begin() + static_cast<std::ptrdiff_t>(press) + 1,
                                    calls.end());
  };
  std::vector<HandlerCall> first;
  {
    FormRun run;
    run.Press();
    run.ServeBeats(Beats);
    first = afterPress(run.Calls(), 0);
  }

  const struct {
    const char* What;
    std::int64_t PressAfterBeats;
    std::int64_t EmptyTicks;  // before the 12th Timer1 tick
  } table[] = {
      {"in a down sweep, Timer3 ticking last in each beat", 100, 11},
      {"in a left sweep, Timer1 ticking last in each beat", 196, 12},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.What);
    FormRun run;
    run.Press();
    run.ServeBeats(row.PressAfterBeats);
    ASSERT_TRUE(run.Form().Timer1->Enabled());
    ASSERT_TRUE(run.Form().Timer3->Enabled());
    const auto press = run.Calls().size();
    run.Press();
    run.ServeBeats(Beats);
    auto second = afterPress(run.Calls(), press);

    // Timer3 runs on over the empty ring until ring 0's quarter-cell mark starts ring 1; those
    // ticks come in addition, everything else replays the first press.
    const auto quarterMark =
        std::find_if(second.begin(), second.end(), [timer1Ticks = 0](const auto& call) mutable {
          return call.Name == Timer1Timer && ++timer1Ticks == 12;
        });
    ASSERT_NE(quarterMark, second.end());
    std::vector<HandlerCall> extra;
    std::vector<HandlerCall> replayed;
    for (auto call = second.begin(); call != second.end(); ++call) {
      (call < quarterMark && call->Name == Timer3Timer ? extra : replayed).push_back(*call);
    }
    EXPECT_EQ(std::ssize(extra), row.EmptyTicks);
    for (const auto& tick : extra) {
      EXPECT_EQ(tick.Before.OddRing, -1);
      EXPECT_TRUE(tick.Rectangles.empty());
    }

    // The quarter-cell mark's place among the replayed calls: after Timer1's first 11 ticks.
    const auto quarterMarkCall =
        static_cast<std::size_t>(quarterMark - second.begin()) - extra.size();
    ASSERT_EQ(quarterMarkCall, 11u);
    // Over the same number of beats the replay may end a few calls earlier or later.
    const auto compared = std::min(first.size(), replayed.size());
    ASSERT_GT(compared, first.size() - 5);
    for (std::size_t i = 0; i < compared; ++i) {
      const auto& a = first[i];
      const auto& b = replayed[i];
      ASSERT_EQ(b.Name, a.Name) << "call " << i;
      ASSERT_EQ(b.Rectangles, a.Rectangles) << "call " << i;
      ASSERT_EQ(b.Timer1Enabled, a.Timer1Enabled) << "call " << i;
      // Until the quarter-cell mark the board variables differ in the empty ring's offsets, and
      // Timer3 runs on where the first press had not started it yet.
      if (i < quarterMarkCall) continue;
      ASSERT_EQ(b.After, a.After) << "call " << i;
      ASSERT_EQ(b.Timer3Enabled, a.Timer3Enabled) << "call " << i;
    }
  }
}

TEST(Animation, PhaseWrapsPastTheLargestValueAndTurnsOn) {
  constexpr auto Largest = std::numeric_limits<std::int32_t>::max();
  FormRun run;
  PictureWatch watch(run);
  ASSERT_NO_FATAL_FAILURE(RunSweeps(run, 2));
  // A left sweep has just begun; give it a Phase of the same direction just below the limit.
  BoardVariables.Phase = Largest - 1;

  constexpr auto& schedule = testing::ScheduleUnder(Backend::ProgramOrder);
  const struct {
    std::int32_t Phase;
    std::int64_t Beats;
    SquareOffset Even, Odd;
  } expected[] = {
      // after the left sweep, an up sweep
      {Largest, schedule.LeftUpBeats, {0, 25}, {-2, 25}},
      // after the up sweep, a right sweep
      {0, schedule.LeftUpBeats, {0, 0}, {0, -2}},
      // after the right sweep, a down sweep
      {1, schedule.RightDownBeats, {25, 0}, {25, 0}},
  };
  auto sweepStart = run.Beat();
  for (const auto& sweep : expected) {
    SCOPED_TRACE(::testing::Message() << "sweep to Phase " << sweep.Phase);
    const auto phase = BoardVariables.Phase;
    BoardReading reading;
    while (BoardVariables.Phase == phase && run.Beat() < sweepStart + 100) {
      run.ServeBeat();
      reading = watch.Check();
      if (HasFailure()) return;
    }
    ASSERT_EQ(BoardVariables.Phase, sweep.Phase);
    EXPECT_EQ(run.Beat() - sweepStart, sweep.Beats);
    EXPECT_EQ(reading.RingOffsets, (std::array<SquareOffset, 5>{sweep.Even, sweep.Odd, sweep.Even,
                                                                sweep.Odd, sweep.Even}));
    sweepStart = run.Beat();
  }
}

}  // namespace
}  // namespace ringwave
