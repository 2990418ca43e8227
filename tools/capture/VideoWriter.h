// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Colour.h"
#include "tools/capture/AtomicFile.h"

struct AVCodec;

namespace ringwave::capture {

// The constant rate factors a lossy encoder takes: lower is better and bigger.
struct QualityRange {
  std::int32_t Lowest = 0;
  std::int32_t Highest = 0;
  std::int32_t Default = 0;
};

// A container and codec of FFmpeg's, chosen by the file's extension.
struct VideoFormat {
  std::string_view Extension;  // ".mp4"
  std::string_view Muxer;      // FFmpeg's name of the container
  std::string_view Codec;      // FFmpeg's name of the codec
  std::string_view Encoder;    // the encoder to use when this FFmpeg has it
  // Empty for the lossless formats.
  std::optional<QualityRange> Quality;
};

// Every format the tool writes, in the order --help lists them.
std::span<const VideoFormat> VideoFormats();
// The format for the file's extension, or none.
const VideoFormat* VideoFormatFor(const std::filesystem::path& path);

// The encoders for the format's codec that may be tried, in order.
using EncoderLookup = std::function<std::vector<const AVCodec*>(const VideoFormat&)>;
// The encoders this FFmpeg has for the format's codec: its named encoder first, then any other.
std::vector<const AVCodec*> InstalledEncoders(const VideoFormat& format);

// A video at 64 frames a second, one frame for each picture added, written through FFmpeg's
// libraries into the file's temporary name. Each picture is converted into the encoder's pixel
// layout on the caller's thread and encoded on a thread of the writer's own, behind a short queue,
// so that converting one frame overlaps encoding the one before; the encoders add threads of their
// own where they can.
class VideoWriter {
 public:
  // Opens the first of the encoders that opens, at the quality (a constant rate factor within
  // the format's range; the format's default when none) and writes the container's header.
  // Fails with WriteError.
  VideoWriter(const AtomicFile& file, const VideoFormat& format,
              std::optional<std::int32_t> quality, std::int32_t width, std::int32_t height,
              const EncoderLookup& encoders = InstalledEncoders);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Adds the next frame, a picture of width x height pixels, row by row, read before it returns.
  // Fails with WriteError when the encoding of an earlier frame failed.
  void AddFrame(std::span<const Pixel> pixels);
  // Encodes what is left and completes the file; fails with WriteError.
  void Finish();

  // Which encoder writes the frames.
  std::string_view EncoderName() const;

 private:
  class Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace ringwave::capture
