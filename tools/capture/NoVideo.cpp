// SPDX-License-Identifier: MIT
// The tool as built without FFmpeg's libraries: it knows the video formats, for its help and its
// errors, but has no encoder for any of them.
#include "tools/capture/CaptureOutputs.h"
#include "tools/capture/WriteError.h"

namespace ringwave::capture {

bool WritesVideo() {
  return false;
}

std::vector<const AVCodec*> InstalledEncoders(const VideoFormat&) {
  return {};
}

// The command line refuses --video first; this keeps any other caller from a silent no-op.
std::unique_ptr<CaptureOutput> OpenVideoOutput(const std::filesystem::path& path,
                                               std::optional<std::int32_t>, std::int32_t,
                                               const CaptureRun&, Leftovers&) {
  throw CannotWrite(path, "this ringwave-capture was built without FFmpeg's libraries");
}

}  // namespace ringwave::capture
