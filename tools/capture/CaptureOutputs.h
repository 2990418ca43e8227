// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/capture/CaptureOptions.h"
#include "tools/capture/CaptureRun.h"
#include "tools/capture/Leftovers.h"
#include "tools/capture/OutputFile.h"
#include "tools/capture/Publication.h"

namespace ringwave::capture {

// A file an output will write, by the option that asked for it, to tell two outputs that name the
// same file.
struct OutputClaim {
  std::string Option;           // "--png"
  std::filesystem::path Shown;  // the name as the user gave it
  OutputPlace Place;
  // For --frames: every name of the frames' own pattern in Place's folder.
  bool EveryFrameName = false;
};

// One thing the tool writes, fed as the run goes. No file appears under its own name before
// Publish: the run either delivers whole files or none (what is written in place, to a FIFO or a
// device, goes as the run goes).
class CaptureOutput {
 public:
  virtual ~CaptureOutput() = default;
  virtual void HandlerDone(const HandlerRecord&) {}
  virtual void BeatDone(std::int32_t /*beat*/, const TCanvas& /*canvas*/) {}
  // The run is over: writes the rest, the file still without its name.
  virtual void Finish(const TCanvas& canvas) = 0;
  // Puts the finished files in place as steps of the publication.
  virtual void Publish(Publication& publication) = 0;
  virtual std::vector<OutputClaim> Claims() const = 0;
};

// Two outputs name the same file: a bad command line, found before the run.
class SameFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens every output the options ask for, so that a file that cannot be written fails with
// WriteError, and two outputs of one file with SameFileError, before the run starts. What they
// make is recorded in leftovers until it is published.
std::vector<std::unique_ptr<CaptureOutput>> OpenOutputs(const CaptureOptions& options,
                                                        const CaptureRun& run,
                                                        Leftovers& leftovers);

// The video, a frame for every beat but the last; the options have checked its name and quality.
// The video writer defines it, or, in a build without FFmpeg's libraries, a refusal.
std::unique_ptr<CaptureOutput> OpenVideoOutput(const std::filesystem::path& path,
                                               std::optional<std::int32_t> quality,
                                               std::int32_t beats, const CaptureRun& run,
                                               Leftovers& leftovers);

// The claim of an output written to one file.
std::vector<OutputClaim> ClaimOf(const std::string& option, const std::filesystem::path& shown,
                                 const OutputFile& file);

}  // namespace ringwave::capture
