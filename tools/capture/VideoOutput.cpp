// SPDX-License-Identifier: MIT
#include "tools/capture/CaptureOutputs.h"
#include "tools/capture/VideoWriter.h"

namespace ringwave::capture {

namespace {

class VideoOutput final : public CaptureOutput {
 public:
  VideoOutput(const std::filesystem::path& path, std::optional<std::int32_t> quality,
              std::int32_t beats, const CaptureRun& run, Leftovers& leftovers)
      : path_(path),
        file_(path, leftovers, Dash::IsAFile, RegularFileReason(*VideoFormatFor(path))),
        beats_(beats),
        writer_(file_, *VideoFormatFor(path), quality, run.Canvas().Width(),
                run.Canvas().Height()) {}

  // Frame K shows the picture after beat K; the last beat's picture would start as the video ends.
  void BeatDone(std::int32_t beat, const TCanvas& canvas) override {
    if (beat < beats_) writer_.AddFrame(canvas.Pixels());
  }
  void Finish(const TCanvas&) override { writer_.Finish(); }
  void Publish(Publication& publication) override { file_.Publish(publication); }
  std::vector<OutputClaim> Claims() const override { return ClaimOf("--video", path_, file_); }

 private:
  // Why a format that cannot stream needs a regular file, or nothing for one that can.
  static std::string RegularFileReason(const VideoFormat& format) {
    if (format.Streams) return {};
    return "a " + std::string(format.Extension) +
           " video is finished by going back into it, which needs a regular file";
  }

  std::filesystem::path path_;
  OutputFile file_;
  std::int32_t beats_;
  VideoWriter writer_;
};

}  // namespace

bool WritesVideo() {
  return true;
}

std::unique_ptr<CaptureOutput> OpenVideoOutput(const std::filesystem::path& path,
                                               std::optional<std::int32_t> quality,
                                               std::int32_t beats, const CaptureRun& run,
                                               Leftovers& leftovers) {
  return std::make_unique<VideoOutput>(path, quality, beats, run, leftovers);
}

}  // namespace ringwave::capture
