// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/Colour.h"
#include "tools/capture/OutputFile.h"
#include "tools/capture/VideoFormats.h"

namespace ringwave::capture {

// A video at 64 frames a second, one frame for each picture added, written through FFmpeg's
// libraries into the file. Each picture is converted into the encoder's pixel
// layout on the caller's thread and encoded on a thread of the writer's own, behind a short queue,
// so that converting one frame overlaps encoding the one before; the encoders add threads of their
// own where they can.
class VideoWriter {
 public:
  // Opens the first of the encoders that opens, at the quality (a constant rate factor within
  // the format's range; the format's default when none) and writes the container's header.
  // Fails with WriteError.
  VideoWriter(const OutputFile& file, const VideoFormat& format,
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
