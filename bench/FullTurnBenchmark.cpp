// SPDX-License-Identifier: MIT
// How close rendering in memory comes to what the pixels themselves cost: one full turn of the
// animation on the headless backend, against the bare fill of the very rectangles that turn
// draws, recorded once, into a buffer of the same size. Prints both and their ratio. On a busy
// machine, pinning it to one core (taskset -c 2 ringwave-bench) steadies the figures.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessForm1.h"
#include "board/Turn.h"

namespace {

using namespace ringwave;

constexpr std::int64_t FullTurnBeats = BeatsInATurn;
constexpr char HeadlessName[] = "FullTurnOnHeadlessBackend";
constexpr char BareFillName[] = "BareFillOfTheSameRectangles";

void RunFullTurn(HeadlessForm1& program) {
  program.Press();
  program.ServeBeats(FullTurnBeats);
}

void FullTurnOnHeadlessBackend(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto program = std::make_unique<HeadlessForm1>();
    state.ResumeTiming();
    RunFullTurn(*program);
    benchmark::DoNotOptimize(program->Canvas().Pixels().data());
    state.PauseTiming();
    program.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * FullTurnBeats);
}

// A block of pixels to set, already clipped to the surface.
struct FillBlock {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  Pixel Colour = 0;
};

struct Recording {
  std::vector<FillBlock> Blocks;
  std::size_t Rectangles = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  Pixel WindowColour = 0;
};

// Records the Rectangle calls of one full turn and turns them into the blocks of pixels they set
// (the outer ring in the pen's colour, the inside in the brush's), clipped, so that the timed loop
// does nothing but set pixels.
Recording RecordFullTurn() {
  HeadlessForm1 program;
  auto& canvas = program.Canvas();
  std::vector<RectangleCall> calls;
  canvas.RecordInto(&calls);
  RunFullTurn(program);
  canvas.RecordInto(nullptr);

  Recording recording{.Blocks = {},
                      .Rectangles = calls.size(),
                      .Width = canvas.Width(),
                      .Height = canvas.Height(),
                      .WindowColour = PixelOf(program.Platform().WindowColour())};
  const auto add = [&](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       TColor colour) {
    const FillBlock block{std::max(left, 0), std::max(top, 0), std::min(right, recording.Width),
                          std::min(bottom, recording.Height), PixelOf(colour)};
    if (block.Left < block.Right && block.Top < block.Bottom) recording.Blocks.push_back(block);
  };
  for (const auto& call : calls) {
    if (call.X1 >= call.X2 || call.Y1 >= call.Y2) continue;
    add(call.X1, call.Y1, call.X2, call.Y2, call.Pen);
    if (call.Brush != call.Pen) add(call.X1 + 1, call.Y1 + 1, call.X2 - 1, call.Y2 - 1, call.Brush);
  }
  return recording;
}

void BareFillOfTheSameRectangles(benchmark::State& state) {
  const auto recording = RecordFullTurn();
  const auto width = static_cast<std::ptrdiff_t>(recording.Width);
  std::vector<Pixel> pixels(static_cast<std::size_t>(recording.Width * recording.Height),
                            recording.WindowColour);
  for (auto _ : state) {
    for (const auto& block : recording.Blocks) {
      for (auto y = block.Top; y < block.Bottom; ++y) {
        std::fill_n(pixels.begin() + y * width + block.Left, block.Right - block.Left,
                    block.Colour);
      }
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * FullTurnBeats);
  state.counters["rectangles"] = static_cast<double>(recording.Rectangles);
}

// The console report, keeping each benchmark's median real time per iteration for the ratio:
// the median, since other work on the machine only ever adds time to some repetitions.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) == 1 ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!run.error_occurred && (median || single)) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  double Time(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark(HeadlessName, FullTurnOnHeadlessBackend)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(BareFillName, BareFillOfTheSameRectangles)
      ->Unit(benchmark::kMicrosecond);
  // By default the two benchmarks' short repetitions take turns in random order, so that other
  // work on the machine weighs on both alike and the ratio of the medians holds. Arguments given
  // come later and override these.
  std::vector<std::string> defaults{"--benchmark_enable_random_interleaving=true",
                                    "--benchmark_repetitions=12", "--benchmark_min_time=0.1",
                                    "--benchmark_report_aggregates_only=true"};
  std::vector<char*> arguments{argv[0]};
  for (auto& argument : defaults) arguments.push_back(argument.data());
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double headless = reporter.Time(HeadlessName);
  const double bareFill = reporter.Time(BareFillName);
  if (headless > 0 && bareFill > 0) {
    std::cout << std::fixed << std::setprecision(1) << "\nfull turn (" << FullTurnBeats
              << " beats) on the headless backend, median: " << headless << " us\n"
              << "bare fill of the same rectangles, median:             " << bareFill << " us\n"
              << std::setprecision(2)
              << "ratio headless / bare fill:                            " << headless / bareFill
              << "\n";
  }
  benchmark::Shutdown();
  return 0;
}
