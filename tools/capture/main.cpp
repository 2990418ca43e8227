// SPDX-License-Identifier: MIT
#include <exception>
#include <iostream>
#include <variant>

#include "tools/capture/AtomicFile.h"
#include "tools/capture/CaptureOptions.h"
#include "tools/capture/CaptureOutputs.h"
#include "tools/capture/CaptureRun.h"
#include "tools/capture/ProgressBar.h"

int main(int argc, char** argv) {
  using namespace ringwave::capture;
  std::ios::sync_with_stdio(false);

  const auto commandLine = ParseCommandLine(argc, argv);
  if (const auto* early = std::get_if<EarlyExit>(&commandLine)) {
    if (early->Code == 0) {
      std::cout << early->Text;
    } else {
      std::cerr << early->Text << '\n';
    }
    return early->Code;
  }
  const auto& options = std::get<CaptureOptions>(commandLine);

  try {
    CaptureRun run(options.Order);
    const auto outputs = OpenOutputs(options, run);
    ProgressBar progress(options.Beats);
    run.OnHandler = [&](const HandlerRecord& record) {
      for (const auto& output : outputs) output->HandlerDone(record);
    };
    run.OnBeat = [&](std::int32_t beat, const ringwave::TCanvas& canvas) {
      for (const auto& output : outputs) output->BeatDone(beat, canvas);
      progress.Update(beat);
    };
    const auto summary = run.Serve(options.Beats, options.Presses);
    for (const auto& output : outputs) output->Finish(run.Canvas());
    progress.Finish();
    for (const auto& output : outputs) output->Commit();
    if (!options.WritesAnything()) {
      std::cout << summary.BeatsServed << " beats served, " << summary.SweepsCompleted
                << " sweeps completed, " << summary.Rectangles << " rectangles drawn\n";
    }
    return 0;
  } catch (const WriteError& error) {
    std::cerr << "ringwave-capture: " << error.what() << '\n';
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "ringwave-capture: internal error: " << error.what() << '\n';
    return 1;
  }
}
