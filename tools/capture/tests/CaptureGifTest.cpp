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

// What a user counts in the GIF of a run: it keeps the picture after every second beat, and a
// picture the same as the one before merges into that one's delay.
struct GifCase {
  std::string Name;
  ToolRun Run;
  std::size_t Frames;
};

constexpr auto ReverseCreationOrderTurn = static_cast<std::int32_t>(
    ringwave::testing::ScheduleUnder(ServiceOrder::ReverseCreationOrder).TurnBeats());

const GifCase Cases[] = {
    // Beats 0, 2, ... 314, but for 234: at the end of the left sweep (beat 234) the pattern shows
    // what it showed at 232.
    {"FullTurn", {}, 158 - 1},
    // An odd number of beats, and a board that stands empty until the press: beats 0 to 10 are
    // one frame, then 12, 14, ... 98, which stays three beats since beat 100 would stay one.
    {"LatePressOddBeats", {.Beats = 101, .Press = 11}, 1 + 44},
    // Beats 0, 2, ... 322, but for the left sweep's end at 240.
    {"FullTurnReverseCreationOrder",
     {.Beats = ReverseCreationOrderTurn, .Order = ServiceOrder::ReverseCreationOrder},
     ReverseCreationOrderTurn / 2 - 1},
};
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

// The picture a player shows at that time.
const std::vector<Pixel>& ShownAt(const DecodedGif& gif, std::int64_t centiseconds) {
  const auto* shown = &gif.Frames.front();
  for (const auto& frame : gif.Frames) {
    if (frame.StartCentiseconds <= centiseconds) shown = &frame;
  }
  return shown->Picture;
}

class CaptureGifTest : public ::testing::TestWithParam<GifCase> {};

TEST_P(CaptureGifTest, DecodesToTheRunsPicturesAtItsRealSpeed) {
  const auto& run = GetParam();
  const ScratchDirectory scratch;
  auto arguments = run.Run.Arguments();
  arguments.insert(arguments.end(), {"--gif", "run.gif"});
  const auto result = RunCaptureTool(arguments, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;

  const auto gif = Decode(scratch / "run.gif");
  EXPECT_EQ(gif.Width, PaintBox1Description.Width);
  EXPECT_EQ(gif.Height, PaintBox1Description.Height);
  EXPECT_TRUE(gif.LoopsForever);

  ASSERT_EQ(gif.Frames.size(), run.Frames);
  for (std::size_t i = 0; i < gif.Frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // No frame shorter than two hundredths of a second, which browsers would slow down.
    EXPECT_GE(gif.Delays[i], 2);
    if (i > 0) {
      EXPECT_FALSE(gif.Frames[i].Picture == gif.Frames[i - 1].Picture);
    }
  }
  // As long as the run, to the hundredth of a second.
  const auto beats = run.Run.BeatsRun();
  const auto length = static_cast<double>(gif.Frames.back().StartCentiseconds + gif.Delays.back());
  EXPECT_NEAR(length, beats * 100.0 / BeatClock::BeatsPerSecond, 0.5);

  // At every second beat's time, as long as two beats are left to show it, the picture after it.
  HeadlessForm1 reference(run.Run.OrderRun());
  for (std::int32_t beat = 0; beat + 2 <= beats; ++beat) {
    if (beat > 0) reference.ServeBeats(1);
    if (beat == run.Run.PressBeat()) reference.Press();
    if (beat % 2 != 0) continue;
    EXPECT_TRUE(ShownAt(gif, CentisecondsAt(beat)) == reference.Picture()) << "beat " << beat;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CaptureGifTest, ::testing::ValuesIn(Cases),
                         [](const auto& instance) { return instance.param.Name; });

}  // namespace
}  // namespace ringwave::capture::testing
