// SPDX-License-Identifier: MIT
#include "tools/capture/CaptureOutputs.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "tools/capture/AtomicFile.h"
#include "tools/capture/GifWriter.h"
#include "tools/capture/IconSet.h"
#include "tools/capture/PngFile.h"
#include "tools/capture/TraceWriter.h"

namespace ringwave::capture {

namespace {

class PngOutput final : public CaptureOutput {
 public:
  explicit PngOutput(const std::filesystem::path& path) : file_(path) {}
  void Finish(const TCanvas& canvas) override { WritePng(PictureOf(canvas), file_); }
  void Commit() override { file_.Commit(); }

 private:
  AtomicFile file_;
};

// Each frame is a whole file of its own, put in place as soon as it is written.
class FramesOutput final : public CaptureOutput {
 public:
  FramesOutput(std::filesystem::path directory, std::int32_t every)
      : directory_(std::move(directory)), every_(every) {
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error) throw CannotWrite(directory_, error.message());
    if (!std::filesystem::is_directory(directory_)) {
      throw CannotWrite(directory_, "not a directory");
    }
  }

  void BeatDone(std::int32_t beat, const TCanvas& canvas) override {
    if (beat % every_ != 0) return;
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "frame-%06d.png", beat);
    AtomicFile file(directory_ / name.data());
    WritePng(PictureOf(canvas), file);
    file.Commit();
  }
  void Finish(const TCanvas&) override {}

 private:
  std::filesystem::path directory_;
  std::int32_t every_;
};

class GifOutput final : public CaptureOutput {
 public:
  GifOutput(const std::filesystem::path& path, std::int32_t beats, const CaptureRun& run)
      : file_(path),
        beats_(beats),
        writer_(file_, run.Canvas().Width(), run.Canvas().Height(), PaletteOf(run)) {}

  // Every second beat, and the last interval no shorter than two beats: a run of an odd number
  // of beats shows its second-last kept beat for three.
  void BeatDone(std::int32_t beat, const TCanvas& canvas) override {
    const bool kept = beat == 0 || (beat % 2 == 0 && std::int64_t{beat} + 2 <= beats_);
    if (kept) writer_.AddFrame(beat, canvas.Pixels());
  }
  void Finish(const TCanvas&) override { writer_.Finish(beats_); }
  void Commit() override { file_.Commit(); }

 private:
  // All the paint box can show: the window's background before the first press, then the board's
  // black and white.
  static std::array<Pixel, 3> PaletteOf(const CaptureRun& run) {
    return {PixelOf(run.BackgroundColour()), PixelOf(clBlack), PixelOf(clWhite)};
  }

  AtomicFile file_;
  std::int32_t beats_;
  GifWriter writer_;
};

class TraceOutput final : public CaptureOutput {
 public:
  // "-" writes to standard output.
  explicit TraceOutput(const std::string& path) {
    if (path != "-") {
      file_.emplace(path);
      stream_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
      stream_.open(file_->TemporaryPath(), std::ios::binary);
      if (!stream_) throw CannotWrite(file_->Target(), std::strerror(errno));
    }
    writer_.emplace(Out());
  }

  void HandlerDone(const HandlerRecord& record) override { writer_->Write(record); }
  void Finish(const TCanvas&) override {
    errno = 0;
    Out().flush();
    if (file_) stream_.close();
    if (Out()) return;
    const std::string reason = errno != 0 ? std::strerror(errno) : "the write failed";
    if (file_) throw CannotWrite(file_->Target(), reason);
    throw WriteError("cannot write standard output: " + reason);
  }
  void Commit() override {
    if (file_) file_->Commit();
  }

 private:
  std::ostream& Out() { return file_ ? static_cast<std::ostream&>(stream_) : std::cout; }

  std::optional<AtomicFile> file_;
  std::vector<char> buffer_ = std::vector<char>(1 << 20);
  std::ofstream stream_;
  std::optional<TraceWriter> writer_;
};

class IconOutput final : public CaptureOutput {
 public:
  explicit IconOutput(const std::filesystem::path& directory) {
    for (const auto side : IconSides) {
      const auto path = IconPath(directory, side);
      std::error_code error;
      std::filesystem::create_directories(path.parent_path(), error);
      if (error) throw CannotWrite(path.parent_path(), error.message());
      files_.push_back(std::make_unique<AtomicFile>(path));
    }
  }

  void Finish(const TCanvas& canvas) override {
    const auto picture = PictureOf(canvas);
    for (std::size_t i = 0; i < IconSides.size(); ++i) {
      WritePng(IconOf(picture, IconSides[i]), *files_[i]);
    }
  }
  void Commit() override {
    for (const auto& file : files_) file->Commit();
  }

 private:
  std::vector<std::unique_ptr<AtomicFile>> files_;
};

}  // namespace

std::vector<std::unique_ptr<CaptureOutput>> OpenOutputs(const CaptureOptions& options,
                                                        const CaptureRun& run) {
  std::vector<std::unique_ptr<CaptureOutput>> outputs;
  if (options.Png) outputs.push_back(std::make_unique<PngOutput>(*options.Png));
  if (options.Gif) outputs.push_back(std::make_unique<GifOutput>(*options.Gif, options.Beats, run));
  if (options.Trace) outputs.push_back(std::make_unique<TraceOutput>(*options.Trace));
  if (options.Video) {
    outputs.push_back(OpenVideoOutput(*options.Video, options.VideoQuality, options.Beats, run));
  }
  // Last, the outputs that create directories, so that a file that cannot be written is found
  // before anything is created.
  if (options.FramesDirectory) {
    outputs.push_back(std::make_unique<FramesOutput>(*options.FramesDirectory, options.Every));
  }
  if (options.IconDirectory) {
    outputs.push_back(std::make_unique<IconOutput>(*options.IconDirectory));
  }
  return outputs;
}

}  // namespace ringwave::capture
