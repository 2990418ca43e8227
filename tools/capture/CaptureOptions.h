// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/Turn.h"
#include "platform/Backend.h"
#include "tools/capture/VideoFormats.h"

namespace ringwave::capture {

// What one run of the tool is asked to do. Every number has been checked: Beats, Every and each
// press lie within 0 to 2147483647, Every is at least 1 and no press comes after the last beat.
struct CaptureOptions {
  std::int32_t Beats = BeatsInATurn;
  // Each is the number of beats served before the press; in ascending order.
  std::vector<std::int32_t> Presses{0};
  ServiceOrder Order = Backend::ProgramOrder;
  std::optional<std::filesystem::path> Png;
  std::optional<std::filesystem::path> FramesDirectory;
  std::int32_t Every = 1;
  std::optional<std::filesystem::path> Gif;
  // "-" is standard output.
  std::optional<std::filesystem::path> Trace;
  std::optional<std::filesystem::path> IconDirectory;
  // Its extension names one of VideoFormats(), whose encoder this FFmpeg has.
  std::optional<std::filesystem::path> Video;
  // Within the video format's quality range; only for a lossy format.
  std::optional<std::int32_t> VideoQuality;

  bool WritesAnything() const {
    return Png || FramesDirectory || Gif || Trace || IconDirectory || Video;
  }
};

// The command line asked for no run: help or the version (Text to standard output, exit 0), or it
// was bad (Text, one line, to standard error, exit 2).
struct EarlyExit {
  int Code = 0;
  std::string Text;
};

using CommandLine = std::variant<CaptureOptions, EarlyExit>;

// Parses the command line; nothing is opened or written here. A video's format must have an
// encoder among those the lookup finds.
CommandLine ParseCommandLine(int argc, const char* const* argv,
                             const EncoderLookup& encoders = InstalledEncoders);

}  // namespace ringwave::capture
