// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/HeadlessForm1.h"
#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

// Written out again on purpose, apart from the tool's own: the file format a reader of the trace
// relies on, which a change to the tool must not move.
const std::string Header =
    "beat,handler,PosX,PosY,OddCentreX,OddCentreY,EvenOffsetX,EvenOffsetY,OddOffsetX,OddOffsetY,"
    "EvenShade,OddShade,CellSize,EvenRing,OddRing,Phase,WalkX,WalkY,WalkLimit,Timer1,Timer3,"
    "Rectangles";

struct TraceRow {
  std::string Handler;
  std::map<std::string, std::int64_t> Values;  // every other column, by its name
  std::int64_t operator[](const std::string& column) const { return Values.at(column); }
};

struct Trace {
  std::string HeaderLine;
  std::vector<TraceRow> Rows;
};

Trace ParseTrace(const std::string& text) {
  std::istringstream lines(text);
  Trace trace;
  std::getline(lines, trace.HeaderLine);
  std::vector<std::string> columns;
  std::istringstream header(trace.HeaderLine);
  for (std::string column; std::getline(header, column, ',');) columns.push_back(column);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    TraceRow row;
    std::size_t index = 0;
    for (std::string field; std::getline(fields, field, ','); ++index) {
      if (index >= columns.size()) throw std::runtime_error("too many fields: " + line);
      if (columns[index] == "handler") {
        row.Handler = field;
      } else {
        row.Values[columns[index]] = std::stoll(field);
      }
    }
    if (index != columns.size()) throw std::runtime_error("too few fields: " + line);
    trace.Rows.push_back(std::move(row));
  }
  return trace;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Per completed sweep: its length in beats and its handler calls. A sweep ends with the tick
// that moves Phase on, and the first one starts with the first press.
struct Sweeps {
  std::vector<std::int64_t> Beats;
  std::vector<std::int64_t> Timer1Ticks;
  std::vector<std::int64_t> Timer3Ticks;
};

Sweeps SweepsOf(const Trace& trace) {
  Sweeps sweeps;
  std::int64_t phase = 0, start = 0, timer1 = 0, timer3 = 0;
  for (const auto& row : trace.Rows) {
    timer1 += row.Handler == "Timer1Timer";
    timer3 += row.Handler == "Timer3Timer";
    if (row.Handler != "Button1Click" && row["Phase"] != phase) {
      sweeps.Beats.push_back(row["beat"] - start);
      sweeps.Timer1Ticks.push_back(std::exchange(timer1, 0));
      sweeps.Timer3Ticks.push_back(std::exchange(timer3, 0));
      start = row["beat"];
    }
    phase = row["Phase"];
  }
  return sweeps;
}

// The sweeps of the first two turns, in beats: each sweep's length after the first by its
// direction, right, down, left, up.
std::vector<std::int64_t> SweepsOfTwoTurns(std::int64_t first, std::int64_t rightDown,
                                           std::int64_t leftUp) {
  return {first, rightDown, leftUp, leftUp, rightDown, rightDown, leftUp, leftUp};
}

class CaptureTraceScheduleTest : public ::testing::TestWithParam<ringwave::testing::Schedule> {};

TEST_P(CaptureTraceScheduleTest, SweepsTakeTheScheduledBeatsAndTicks) {
  const auto& schedule = GetParam();
  const ScratchDirectory scratch;
  // Two turns, and the first beat of a third.
  const auto beats = std::to_string(2 * schedule.TurnBeats() + 2);
  const auto result = RunCaptureTool(
      {"--order", std::string(NameOf(schedule.Order)), "--beats", beats, "--trace", "trace.csv"},
      scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  const auto trace = ParseTrace(ReadText(scratch / "trace.csv"));
  EXPECT_EQ(trace.HeaderLine, Header);

  const auto sweeps = SweepsOf(trace);
  EXPECT_EQ(sweeps.Beats, SweepsOfTwoTurns(schedule.FirstSweepBeats, schedule.RightDownBeats,
                                           schedule.LeftUpBeats));
  // Each even ring moves for 25 ticks of Timer1, in every order.
  EXPECT_EQ(sweeps.Timer1Ticks,
            std::vector<std::int64_t>(sweeps.Beats.size(), ringwave::testing::Timer1TicksPerSweep));
  EXPECT_EQ(sweeps.Timer3Ticks,
            SweepsOfTwoTurns(schedule.FirstSweepTimer3Ticks, schedule.RightDownTimer3Ticks,
                             schedule.LeftUpTimer3Ticks));
  // From the second sweep on, four sweeps make a full turn.
  std::int64_t secondTurn = 0;
  for (std::size_t sweep = 1; sweep < 5 && sweep < sweeps.Beats.size(); ++sweep) {
    secondTurn += sweeps.Beats[sweep];
  }
  EXPECT_EQ(secondTurn, schedule.TurnBeats());
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, CaptureTraceScheduleTest,
                         ::testing::ValuesIn(ringwave::testing::Schedules),
                         [](const auto& instance) {
                           return ringwave::testing::CaseNameOf(instance.param.Order);
                         });

// The names --order had before still run their orders, as the help says.
TEST(CaptureTraceTest, EarlierOrderNamesRunTheirOrders) {
  const struct {
    const char* Earlier;
    ServiceOrder Order;
  } names[] = {
      {"recent", ServiceOrder::MostRecentlyEnabledFirst},
      {"timer1", ServiceOrder::CreationOrder},
      {"timer3", ServiceOrder::ReverseCreationOrder},
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.Earlier);
    const ScratchDirectory scratch;
    const auto earlier = RunCaptureTool(
        {"--order", name.Earlier, "--beats", "400", "--trace", "earlier.csv"}, scratch);
    const auto current = RunCaptureTool(
        {"--order", std::string(NameOf(name.Order)), "--beats", "400", "--trace", "current.csv"},
        scratch);
    ASSERT_EQ(earlier.ExitCode, 0) << earlier.Error;
    ASSERT_EQ(current.ExitCode, 0) << current.Error;
    EXPECT_EQ(ReadText(scratch / "earlier.csv"), ReadText(scratch / "current.csv"));
  }
}

TEST(CaptureTraceTest, RowsFollowTheHandlersAsTheyRan) {
  const ScratchDirectory scratch;
  const auto result = RunCaptureTool(
      {"--beats", "200", "--press", "0", "--press", "100", "--trace", "trace.csv"}, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  const auto trace = ParseTrace(ReadText(scratch / "trace.csv"));
  ASSERT_FALSE(trace.Rows.empty());

  // A press is numbered by the beats served before it, a tick by its own beat.
  std::vector<std::int64_t> pressBeats;
  std::int64_t previousBeat = 0;
  std::uint64_t rectangles = 0;
  for (const auto& row : trace.Rows) {
    if (row.Handler == "Button1Click") {
      pressBeats.push_back(row["beat"]);
    } else {
      EXPECT_TRUE(row.Handler == "Timer1Timer" || row.Handler == "Timer3Timer") << row.Handler;
      EXPECT_GE(row["beat"], 1);
    }
    EXPECT_GE(row["beat"], previousBeat);
    EXPECT_LE(row["beat"], 200);
    previousBeat = row["beat"];
    rectangles += static_cast<std::uint64_t>(row["Rectangles"]);
  }
  EXPECT_EQ(pressBeats, (std::vector<std::int64_t>{0, 100}));

  // The press paints every cell and every quarter, then the centre cell's square once more.
  const auto& first = trace.Rows.front();
  EXPECT_EQ(first.Handler, "Button1Click");
  EXPECT_EQ(first["Rectangles"], 81 + 81 + 1);
  EXPECT_EQ(first["Timer1"], 1);
  EXPECT_EQ(first["Timer3"], 0);

  // The last row holds the board as the same run leaves it, and the rows account for every
  // Rectangle call.
  HeadlessForm1 reference(ServiceOrder::MostRecentlyEnabledFirst);
  reference.Press();
  reference.ServeBeats(100);
  reference.Press();
  reference.ServeBeats(100);
  const auto& last = trace.Rows.back();
  const auto& board = BoardVariables;
  const std::vector<std::int64_t> expected{
      board.PosX,        board.PosY,       board.OddCentreX, board.OddCentreY, board.EvenOffsetX,
      board.EvenOffsetY, board.OddOffsetX, board.OddOffsetY, board.EvenShade,  board.OddShade,
      board.CellSize,    board.EvenRing,   board.OddRing,    board.Phase,      board.WalkX,
      board.WalkY,       board.WalkLimit};
  const std::vector<std::int64_t> actual{
      last["PosX"],        last["PosY"],        last["OddCentreX"], last["OddCentreY"],
      last["EvenOffsetX"], last["EvenOffsetY"], last["OddOffsetX"], last["OddOffsetY"],
      last["EvenShade"],   last["OddShade"],    last["CellSize"],   last["EvenRing"],
      last["OddRing"],     last["Phase"],       last["WalkX"],      last["WalkY"],
      last["WalkLimit"]};
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(rectangles, reference.Canvas().RectangleCount());
}

TEST(CaptureTraceTest, DashWritesTheSameTraceToStandardOutput) {
  const ScratchDirectory scratch;
  const auto toFile = RunCaptureTool({"--beats", "90", "--trace", "trace.csv"}, scratch);
  ASSERT_EQ(toFile.ExitCode, 0) << toFile.Error;
  const auto toOutput = RunCaptureTool({"--beats", "90", "--trace", "-"}, scratch);
  ASSERT_EQ(toOutput.ExitCode, 0) << toOutput.Error;
  EXPECT_EQ(toOutput.Out, ReadText(scratch / "trace.csv"));
  EXPECT_EQ(toOutput.Error, "");
}

TEST(CaptureSummaryTest, WithoutOutputsTellsBeatsSweepsAndRectangles) {
  const ScratchDirectory scratch;
  const auto result = RunCaptureTool({"--beats", "317"}, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  HeadlessForm1 reference(ServiceOrder::MostRecentlyEnabledFirst);
  reference.Press();
  reference.ServeBeats(317);
  EXPECT_EQ(result.Out, "317 beats served, 4 sweeps completed, " +
                            std::to_string(reference.Canvas().RectangleCount()) +
                            " rectangles drawn\n");
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ringwave::capture::testing
