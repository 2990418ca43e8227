// SPDX-License-Identifier: MIT
#include "tools/capture/CaptureOutputs.h"

#include <array>
#include <cstdio>
#include <optional>

#include "tools/capture/GifWriter.h"
#include "tools/capture/IconSet.h"
#include "tools/capture/MadeDirectory.h"
#include "tools/capture/OutputFile.h"
#include "tools/capture/PngFile.h"
#include "tools/capture/TraceWriter.h"

namespace ringwave::capture {

namespace {

class PngOutput final : public CaptureOutput {
 public:
  PngOutput(const std::filesystem::path& path, Leftovers& leftovers) : file_(path, leftovers) {}
  void Finish(const TCanvas& canvas) override {
    WritePng(PictureOf(canvas), file_);
    file_.Flush();
  }
  void Commit() override { file_.Commit(); }

 private:
  OutputFile file_;
};

// Each frame is a whole file of its own, put in place as soon as it is written; a directory the
// run made goes again, with its frames, when the run does not finish.
class FramesOutput final : public CaptureOutput {
 public:
  FramesOutput(const std::filesystem::path& directory, std::int32_t every, Leftovers& leftovers)
      : directory_(directory, leftovers), every_(every), leftovers_(leftovers) {}

  void BeatDone(std::int32_t beat, const TCanvas& canvas) override {
    if (beat % every_ != 0) return;
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "frame-%06d.png", beat);
    OutputFile file(directory_.Path() / name.data(), leftovers_);
    WritePng(PictureOf(canvas), file);
    file.Commit();
  }
  void Finish(const TCanvas&) override {}
  void Commit() override { directory_.Keep(); }

 private:
  MadeDirectory directory_;
  std::int32_t every_;
  Leftovers& leftovers_;
};

class GifOutput final : public CaptureOutput {
 public:
  GifOutput(const std::filesystem::path& path, std::int32_t beats, const CaptureRun& run,
            Leftovers& leftovers)
      : file_(path, leftovers),
        beats_(beats),
        writer_(file_, run.Canvas().Width(), run.Canvas().Height(), PaletteOf(run)) {}

  // Every second beat, and the last interval no shorter than two beats: a run of an odd number
  // of beats shows its second-last kept beat for three.
  void BeatDone(std::int32_t beat, const TCanvas& canvas) override {
    const bool kept = beat == 0 || (beat % 2 == 0 && std::int64_t{beat} + 2 <= beats_);
    if (kept) writer_.AddFrame(beat, canvas.Pixels());
  }
  void Finish(const TCanvas&) override {
    writer_.Finish(beats_);
    file_.Flush();
  }
  void Commit() override { file_.Commit(); }

 private:
  // All the paint box can show: the window's background before the first press, then the board's
  // black and white.
  static std::array<Pixel, 3> PaletteOf(const CaptureRun& run) {
    return {PixelOf(run.BackgroundColour()), PixelOf(clBlack), PixelOf(clWhite)};
  }

  OutputFile file_;
  std::int32_t beats_;
  GifWriter writer_;
};

class TraceOutput final : public CaptureOutput {
 public:
  // "-" writes to standard output.
  TraceOutput(const std::filesystem::path& path, Leftovers& leftovers)
      : file_(path, leftovers, Dash::IsStandardOutput), writer_(file_) {}

  void HandlerDone(const HandlerRecord& record) override { writer_.Write(record); }
  void Finish(const TCanvas&) override { file_.Flush(); }
  void Commit() override { file_.Commit(); }

 private:
  OutputFile file_;
  TraceWriter writer_;
};

class IconOutput final : public CaptureOutput {
 public:
  IconOutput(const std::filesystem::path& directory, Leftovers& leftovers) {
    for (const auto side : IconSides) {
      const auto path = IconPath(directory, side);
      directories_.push_back(std::make_unique<MadeDirectory>(path.parent_path(), leftovers));
      files_.push_back(std::make_unique<OutputFile>(path, leftovers));
    }
  }

  void Finish(const TCanvas& canvas) override {
    const auto picture = PictureOf(canvas);
    for (std::size_t i = 0; i < IconSides.size(); ++i) {
      WritePng(IconOf(picture, IconSides[i]), *files_[i]);
      files_[i]->Flush();
    }
  }
  void Commit() override {
    for (const auto& file : files_) file->Commit();
    for (const auto& directory : directories_) directory->Keep();
  }

 private:
  // Before the files, which go first.
  std::vector<std::unique_ptr<MadeDirectory>> directories_;
  std::vector<std::unique_ptr<OutputFile>> files_;
};

}  // namespace

std::vector<std::unique_ptr<CaptureOutput>> OpenOutputs(const CaptureOptions& options,
                                                        const CaptureRun& run,
                                                        Leftovers& leftovers) {
  std::vector<std::unique_ptr<CaptureOutput>> outputs;
  if (options.Png) outputs.push_back(std::make_unique<PngOutput>(*options.Png, leftovers));
  if (options.Gif) {
    outputs.push_back(std::make_unique<GifOutput>(*options.Gif, options.Beats, run, leftovers));
  }
  if (options.Trace) outputs.push_back(std::make_unique<TraceOutput>(*options.Trace, leftovers));
  if (options.Video) {
    outputs.push_back(
        OpenVideoOutput(*options.Video, options.VideoQuality, options.Beats, run, leftovers));
  }
  // Last, the outputs that create directories, so that a file that cannot be written is found
  // before anything is created.
  if (options.FramesDirectory) {
    outputs.push_back(
        std::make_unique<FramesOutput>(*options.FramesDirectory, options.Every, leftovers));
  }
  if (options.IconDirectory) {
    outputs.push_back(std::make_unique<IconOutput>(*options.IconDirectory, leftovers));
  }
  return outputs;
}

}  // namespace ringwave::capture
