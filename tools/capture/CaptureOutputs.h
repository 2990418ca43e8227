// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

#include "tools/capture/CaptureOptions.h"
#include "tools/capture/CaptureRun.h"
#include "tools/capture/Leftovers.h"

namespace ringwave::capture {

// One thing the tool writes, fed as the run goes. No file appears under its own name before
// Commit: the run either delivers whole files or none (what is written in place, to a FIFO or a
// device, goes as the run goes).
class CaptureOutput {
 public:
  virtual ~CaptureOutput() = default;
  virtual void HandlerDone(const HandlerRecord&) {}
  virtual void BeatDone(std::int32_t /*beat*/, const TCanvas& /*canvas*/) {}
  // The run is over: writes the rest, the file still without its name.
  virtual void Finish(const TCanvas& canvas) = 0;
  // Puts the finished file in place.
  virtual void Commit() {}
};

// Opens every output the options ask for, so that a file that cannot be written fails with
// WriteError before the run starts. What they make is recorded in leftovers until it is committed.
std::vector<std::unique_ptr<CaptureOutput>> OpenOutputs(const CaptureOptions& options,
                                                        const CaptureRun& run,
                                                        Leftovers& leftovers);

// The video, a frame for every beat but the last; the options have checked its name and quality.
// The video writer defines it, or, in a build without FFmpeg's libraries, a refusal.
std::unique_ptr<CaptureOutput> OpenVideoOutput(const std::filesystem::path& path,
                                               std::optional<std::int32_t> quality,
                                               std::int32_t beats, const CaptureRun& run,
                                               Leftovers& leftovers);

}  // namespace ringwave::capture
