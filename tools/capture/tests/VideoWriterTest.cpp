// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tools/capture/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <optional>

#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

// Runs VideoWriter against the encoders of the installed FFmpeg, with real files in a scratch
// directory. One test checks the candidate list InstalledEncoders gives for each format; the other
// two hand the writer a lookup of their own, so that an encoder known to refuse comes first or
// stands alone. Those two are skipped where FFmpeg lacks that encoder.
constexpr std::int32_t Side = 450;

const VideoFormat& Mp4() {
  return *VideoFormatFor("run.mp4");
}

// An encoder every FFmpeg with libx264 has that makes H.264 but takes no yuv420p, so it will not
// open for an MP4 file: it stands for one that fails on this machine.
const AVCodec* UnopenableH264Encoder() {
  return avcodec_find_encoder_by_name("libx264rgb");
}

TEST(VideoWriterTest, InstalledEncodersPutTheNamedOneFirstAndOfferOnlyItsCodec) {
  for (const auto& format : VideoFormats()) {
    SCOPED_TRACE(std::string(format.Extension));
    const auto encoders = InstalledEncoders(format);
    // Stops the test on an empty list, since front() below would be undefined on it.
    ASSERT_FALSE(encoders.empty());
    EXPECT_EQ(encoders.front()->name, format.Encoder);
    for (const auto* encoder : encoders) {
      EXPECT_EQ(encoder->id, encoders.front()->id) << encoder->name;
      // A count of 1 rules out a repeat, such as the named encoder turning up again after its
      // place at the front.
      EXPECT_EQ(std::ranges::count(encoders, encoder), 1) << encoder->name;
    }
  }
}

TEST(VideoWriterTest, AnEncoderThatWillNotOpenGivesWayToTheNext) {
  const auto* unopenable = UnopenableH264Encoder();
  if (unopenable == nullptr) GTEST_SKIP() << "this FFmpeg has no libx264rgb";
  const ScratchDirectory scratch;
  Leftovers leftovers;
  OutputFile file(scratch / "run.mp4", leftovers);
  const auto lookup = [&](const VideoFormat&) {
    return std::vector{unopenable, avcodec_find_encoder_by_name("libx264")};
  };
  VideoWriter writer(file, Mp4(), std::nullopt, Side, Side, lookup);
  EXPECT_EQ(writer.EncoderName(), "libx264");
  // One full frame: 450 * 450 = 202,500 pixels.
  const std::vector<Pixel> black(Side * Side, 0xFF000000u);
  writer.AddFrame(black);
  writer.Finish();
  {
    // The commit has to come before the size is read, because a Publication that ends without one
    // undoes its steps.
    Publication publication;
    file.Publish(publication);
    ASSERT_EQ(publication.Commit(), 0);
  }
  EXPECT_GT(std::filesystem::file_size(scratch / "run.mp4"), 0u);
}

TEST(VideoWriterTest, WhenNoEncoderOpensTheErrorNamesEachAndNoFileStays) {
  const auto* unopenable = UnopenableH264Encoder();
  if (unopenable == nullptr) GTEST_SKIP() << "this FFmpeg has no libx264rgb";
  const ScratchDirectory scratch;
  try {
    // Declared inside the try so that unwinding destroys the file and its leftovers before the
    // folder is listed below.
    Leftovers leftovers;
    const OutputFile file(scratch / "run.mp4", leftovers);
    const auto lookup = [&](const VideoFormat&) { return std::vector{unopenable}; };
    const VideoWriter writer(file, Mp4(), std::nullopt, Side, Side, lookup);
    ADD_FAILURE() << "the writer opened";
  } catch (const WriteError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("run.mp4: no encoder would open (libx264rgb: "), std::string::npos)
        << message;
  }
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ringwave::capture::testing
