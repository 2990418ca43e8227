// SPDX-License-Identifier: MIT
#include "tools/capture/VideoFormats.h"

#include <algorithm>
#include <array>

namespace ringwave::capture {

namespace {

// Holds the fixed table of video formats and finds an entry by a path's extension.
constexpr std::array Formats{
    VideoFormat{".mp4", "mp4", "h264", "libx264", QualityRange{0, 51, 12}, false},
    VideoFormat{".webm", "webm", "vp9", "libvpx-vp9", QualityRange{0, 63, 32}},
    VideoFormat{".mkv", "matroska", "ffv1", "ffv1", std::nullopt},
    VideoFormat{".apng", "apng", "apng", "apng", std::nullopt, false},
};

}  // namespace

std::span<const VideoFormat> VideoFormats() {
  return Formats;
}

const VideoFormat* VideoFormatFor(const std::filesystem::path& path) {
  const auto extension = path.extension().string();
  // Compares exactly, case included, and only from the last dot: "a.b.webm" matches ".webm", but
  // "a.MP4" finds nothing. The pointer returned is into the static table, so nobody frees it.
  const auto found = std::ranges::find(Formats, extension, &VideoFormat::Extension);
  return found != Formats.end() ? &*found : nullptr;
}

}  // namespace ringwave::capture
