// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
  // Whether it can be written as it goes, to a pipe or a device, with no going back.
  bool Streams = true;
};

// Every format the tool writes, in the order --help lists them.
std::span<const VideoFormat> VideoFormats();
// The format for the file's extension, or none.
const VideoFormat* VideoFormatFor(const std::filesystem::path& path);

// The encoders for the format's codec that may be tried, in order.
using EncoderLookup = std::function<std::vector<const AVCodec*>(const VideoFormat&)>;
// The encoders this FFmpeg has for the format's codec: its named encoder first, then any other;
// none in a build without FFmpeg's libraries.
std::vector<const AVCodec*> InstalledEncoders(const VideoFormat& format);

// Whether this build writes videos: it does where FFmpeg's libraries were there to build it with.
bool WritesVideo();

}  // namespace ringwave::capture
