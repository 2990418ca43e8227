// SPDX-License-Identifier: MIT
#include <atomic>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/StandardOutput.h"
#include "tools/capture/CaptureOptions.h"
#include "tools/capture/CaptureOutputs.h"
#include "tools/capture/CaptureRun.h"
#include "tools/capture/Leftovers.h"
#include "tools/capture/ProgressBar.h"
#include "tools/capture/Publication.h"
#include "tools/capture/StopSignals.h"
#include "tools/capture/WriteError.h"

namespace {

constexpr std::string_view ToolName = "ringwave-capture";

// What a stop says: where the run was, and that it left no file, but for what went to a FIFO, a
// device or standard output as it went, and the folders it made that others have put files in.
std::string StopLine(int signal, std::int32_t beat, std::int32_t beats, bool committed,
                     const ringwave::capture::Leftovers::LastWords& left) {
  using ringwave::capture::StopSignals;
  std::string line = std::string(ToolName) + ": stopped by " + StopSignals::SignalName(signal) +
                     " at beat " + std::to_string(beat) + " of " + std::to_string(beats);
  if (committed) return line + ", its outputs written";
  line += ", no file written";
  for (std::size_t i = 0; i < left.WrittenInPlace.size(); ++i) {
    line += (i == 0 ? "; part of the run went to " : ", ") + left.WrittenInPlace[i];
  }
  for (std::size_t i = 0; i < left.Left.size(); ++i) {
    line += (i == 0 ? "; left the folder " : ", ") + left.Left[i];
  }
  if (!left.Left.empty()) line += ", which it made, for the files others put there";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ringwave::capture;
  ringwave::OpenClosedStandardDescriptors();

  const auto commandLine = ParseCommandLine(argc, argv);
  if (const auto* early = std::get_if<EarlyExit>(&commandLine)) {
    if (early->Code == 0) return ringwave::PrintOnStandardOutput(ToolName, early->Text);
    std::cerr << early->Text << '\n';
    return early->Code;
  }
  const auto& options = std::get<CaptureOptions>(commandLine);

  Leftovers leftovers;
  ProgressBar progress(options.Beats);
  std::atomic<std::int32_t> beatsServed = 0;
  std::atomic<bool> committed = false;
  // Before any thread starts, so that every thread has the stop signals blocked.
  const StopSignals stop([&](int signal) {
    const auto left = leftovers.RemoveAllForGood();
    return (progress.Shown() ? "\r\033[K" : "") +
           StopLine(signal, beatsServed, options.Beats, committed, left);
  });

  try {
    CaptureRun run(options.Order);
    const auto outputs = OpenOutputs(options, run, leftovers);
    run.OnHandler = [&](const HandlerRecord& record) {
      for (const auto& output : outputs) output->HandlerDone(record);
    };
    run.OnBeat = [&](std::int32_t beat, const ringwave::TCanvas& canvas) {
      for (const auto& output : outputs) output->BeatDone(beat, canvas);
      beatsServed = beat;
      progress.Update(beat);
    };
    const auto summary = run.Serve(options.Beats, options.Presses);
    for (const auto& output : outputs) output->Finish(run.Canvas());
    progress.Finish();
    // All in place, or, when one fails or a stop comes first, none: what was put in place is put
    // back as it was.
    leftovers.Change([&](Leftovers::Held&) {
      Publication publication;
      for (const auto& output : outputs) output->Publish(publication);
      if (const int error = publication.Commit(); error != 0) {
        throw WriteError("cannot sync the outputs' folders: " + std::string(std::strerror(error)));
      }
      committed = true;
    });
    if (options.WritesAnything()) return 0;
    return ringwave::PrintOnStandardOutput(
        ToolName, std::to_string(summary.BeatsServed) + " beats served, " +
                      std::to_string(summary.SweepsCompleted) + " sweeps completed, " +
                      std::to_string(summary.Rectangles) + " rectangles drawn\n");
  } catch (const SameFileError& error) {
    std::cerr << ToolName << ": " << error.what() << '\n';
    return 2;
  } catch (const WriteError& error) {
    if (!error.Quiet()) std::cerr << ToolName << ": " << error.what() << '\n';
    return 1;
  } catch (const std::exception& error) {
    std::cerr << ToolName << ": internal error: " << error.what() << '\n';
    return 1;
  }
}
