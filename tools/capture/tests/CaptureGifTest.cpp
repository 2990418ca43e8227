// SPDX-License-Identifier: MIT
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Form1Description.h"
#include "app/HeadlessForm1.h"
#include "platform/BeatClock.h"
#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

struct GifCase {
  std::string Name;
  std::vector<std::string> Arguments;
  ServiceOrder Order;
  std::int32_t Beats;
  std::int32_t Press;
};

const GifCase Cases[] = {
    {"FullTurn", {}, ServiceOrder::MostRecentlyEnabledFirst, 316, 0},
    // An odd number of beats, and a board that stands empty until the press.
    {"LatePressOddBeats",
     {"--beats", "101", "--press", "11"},
     ServiceOrder::MostRecentlyEnabledFirst,
     101,
     11},
    {"FullTurnTimer3First",
     {"--beats", "324", "--order", "timer3"},
     ServiceOrder::ReverseCreationOrder,
     324,
     0},
};

void PrintTo(const GifCase& run, std::ostream* out) {
  *out << run.Name;
}

struct Frame {
  std::int64_t StartCentiseconds = 0;
  std::vector<Pixel> Picture;
};

// The pictures a GIF player shows, composed from the file's frames as decoded by giflib.
struct DecodedGif {
  int Width = 0;
  int Height = 0;
  bool LoopsForever = false;
  std::vector<Frame> Frames;
  std::vector<int> Delays;
};

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

bool IsLoopForever(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const auto& application = image.ExtensionBlocks[i];
    const auto& data = image.ExtensionBlocks[i + 1];
    if (application.Function == APPLICATION_EXT_FUNC_CODE && application.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(application.Bytes), 11) == "NETSCAPE2.0" &&
        data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

DecodedGif Decode(const std::filesystem::path& path) {
  int error = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
  if (!gif) throw std::runtime_error(GifErrorString(error));
  if (DGifSlurp(gif.get()) != GIF_OK) throw std::runtime_error(GifErrorString(gif->Error));
  DecodedGif decoded;
  decoded.Width = gif->SWidth;
  decoded.Height = gif->SHeight;
  decoded.LoopsForever = gif->ImageCount > 0 && IsLoopForever(gif->SavedImages[0]);
  std::vector<Pixel> shown(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
  std::int64_t time = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const auto& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif.get(), i, &control) != GIF_OK) {
      throw std::runtime_error("a frame without a graphics control block");
    }
    const auto* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const auto& desc = image.ImageDesc;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;
        const auto& colour = map->Colors[index];
        shown[static_cast<std::size_t>((desc.Top + y) * gif->SWidth + desc.Left + x)] =
            0xFF000000u | std::uint32_t{colour.Red} << 16 | std::uint32_t{colour.Green} << 8 |
            colour.Blue;
      }
    }
    decoded.Frames.push_back({time, shown});
    decoded.Delays.push_back(control.DelayTime);
    time += control.DelayTime;
  }
  return decoded;
}

// A beat's place in time, in hundredths of a second.
std::int64_t CentisecondsAt(std::int64_t beat) {
  return std::lround(static_cast<double>(beat) * 100 / BeatClock::BeatsPerSecond);
}

// What the GIF should show: the picture after every second beat, the last one kept at least two
// beats, each differing from the one before.
std::vector<Frame> ExpectedFrames(const GifCase& run) {
  HeadlessForm1 reference(run.Order);
  std::vector<Frame> frames;
  for (std::int32_t beat = 0; beat <= run.Beats; ++beat) {
    if (beat > 0) reference.ServeBeats(1);
    if (beat == run.Press) reference.Press();
    const bool kept = beat == 0 || (beat % 2 == 0 && beat + 2 <= run.Beats);
    if (!kept) continue;
    auto picture = reference.Picture();
    if (!frames.empty() && frames.back().Picture == picture) continue;
    frames.push_back({CentisecondsAt(beat), std::move(picture)});
  }
  return frames;
}

class CaptureGifTest : public ::testing::TestWithParam<GifCase> {};

TEST_P(CaptureGifTest, DecodesToTheRunsPicturesAtItsRealSpeed) {
  const auto& run = GetParam();
  const ScratchDirectory scratch;
  auto arguments = run.Arguments;
  arguments.insert(arguments.end(), {"--gif", "run.gif"});
  const auto result = RunCaptureTool(arguments, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;

  const auto gif = Decode(scratch / "run.gif");
  EXPECT_EQ(gif.Width, PaintBox1Description.Width);
  EXPECT_EQ(gif.Height, PaintBox1Description.Height);
  EXPECT_TRUE(gif.LoopsForever);

  const auto expected = ExpectedFrames(run);
  ASSERT_EQ(gif.Frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(gif.Frames[i].StartCentiseconds, expected[i].StartCentiseconds);
    EXPECT_TRUE(gif.Frames[i].Picture == expected[i].Picture);
    EXPECT_GE(gif.Delays[i], 2);
  }
  const auto length = static_cast<double>(gif.Frames.back().StartCentiseconds + gif.Delays.back());
  const double realLength = run.Beats * 100.0 / BeatClock::BeatsPerSecond;
  EXPECT_NEAR(length, realLength, realLength / 100);
}

INSTANTIATE_TEST_SUITE_P(Runs, CaptureGifTest, ::testing::ValuesIn(Cases),
                         [](const auto& instance) { return instance.param.Name; });

}  // namespace
}  // namespace ringwave::capture::testing
