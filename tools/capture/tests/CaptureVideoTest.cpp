// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "app/Form1Description.h"
#include "app/HeadlessForm1.h"
#include "tests/support/BoardReading.h"
#include "tools/capture/FfmpegDeleters.h"
#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

constexpr int Side = PaintBox1Description.Width;

enum class Fidelity { Exact, Close };

struct VideoCase {
  std::string Name;
  std::string File;
  Fidelity Kind;
  ToolRun Run;
};

const VideoCase Cases[] = {
    {"Mp4FullTurn", "run.mp4", Fidelity::Close, {}},
    {"WebmFullTurn", "run.webm", Fidelity::Close, {}},
    {"MkvFullTurn", "run.mkv", Fidelity::Exact, {}},
    {"ApngFullTurn", "run.apng", Fidelity::Exact, {}},
    // The window's background before a late press, an odd number of beats, the other order.
    {"MkvLatePressReverseCreationOrder",
     "run.mkv",
     Fidelity::Exact,
     {.Beats = 37, .Press = 5, .Order = ServiceOrder::ReverseCreationOrder}},
    {"Mp4LatePress", "run.mp4", Fidelity::Close, {.Beats = 37, .Press = 5}},
    // A single frame: its delay cannot come from a frame after it.
    {"ApngOneBeat", "run.apng", Fidelity::Exact, {.Beats = 1}},
};

void PrintTo(const VideoCase& run, std::ostream* out) {
  *out << run.Name;
}

struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// A video file as FFmpeg's libraries read it back.
struct DecodedVideo {
  AVRational FrameRate{0, 1};
  AVRational TimeBase{0, 1};
  // Each frame's presentation time, in TimeBase ticks.
  std::vector<std::int64_t> Times;
  // Where the last frame ends, in TimeBase ticks.
  std::int64_t End = 0;
  // Each frame as 0xRRGGBB.
  std::vector<std::vector<Pixel>> Pictures;
};

void Check(int result, const char* what) {
  if (result >= 0) return;
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(result, text.data(), text.size());
  throw std::runtime_error(std::string(what) + " failed: " + text.data());
}

DecodedVideo Decode(const std::filesystem::path& path) {
  AVFormatContext* opened = nullptr;
  Check(avformat_open_input(&opened, path.c_str(), nullptr, nullptr), "avformat_open_input");
  const std::unique_ptr<AVFormatContext, FormatCloser> container(opened);
  Check(avformat_find_stream_info(container.get(), nullptr), "avformat_find_stream_info");
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(container.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  Check(index, "av_find_best_stream");
  const auto* stream = container->streams[index];
  const std::unique_ptr<AVCodecContext, CodecContextDeleter> codec(avcodec_alloc_context3(decoder));
  Check(avcodec_parameters_to_context(codec.get(), stream->codecpar), "parameters");
  Check(avcodec_open2(codec.get(), decoder, nullptr), "avcodec_open2");

  DecodedVideo video;
  video.FrameRate = stream->r_frame_rate;
  video.TimeBase = stream->time_base;
  const std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
  const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
  std::unique_ptr<SwsContext, ScalerDeleter> scaler;
  const auto receive = [&] {
    while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
      if (frame->width != Side || frame->height != Side) throw std::runtime_error("frame size");
      scaler.reset(sws_getCachedContext(
          scaler.release(), Side, Side, static_cast<AVPixelFormat>(frame->format), Side, Side,
          AV_PIX_FMT_BGR0, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
          nullptr));
      std::vector<Pixel> picture(Side * Side);
      auto* target = reinterpret_cast<std::uint8_t*>(picture.data());
      const int stride = Side * 4;
      sws_scale(scaler.get(), frame->data, frame->linesize, 0, Side, &target, &stride);
      for (auto& pixel : picture) pixel &= 0xFFFFFFu;
      video.Pictures.push_back(std::move(picture));
      video.Times.push_back(frame->best_effort_timestamp);
      video.End = std::max(video.End, frame->best_effort_timestamp + frame->pkt_duration);
    }
  };
  while (av_read_frame(container.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) {
      Check(avcodec_send_packet(codec.get(), packet.get()), "avcodec_send_packet");
      receive();
    }
    av_packet_unref(packet.get());
  }
  Check(avcodec_send_packet(codec.get(), nullptr), "flush");
  receive();
  return video;
}

// The frames' delays an APNG file holds, as numerator and denominator, read off its fcTL chunks;
// FFmpeg's reader rounds them to its own ticks.
struct ApngTiming {
  std::int64_t Frames = -1;  // from acTL
  std::int64_t Plays = -1;
  std::vector<std::pair<int, int>> Delays;
};

ApngTiming ReadApngTiming(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes.at(at)); };
  const auto word = [&](std::size_t at) {
    return std::uint32_t{byte(at)} << 24 | std::uint32_t{byte(at + 1)} << 16 |
           std::uint32_t{byte(at + 2)} << 8 | std::uint32_t{byte(at + 3)};
  };
  ApngTiming timing;
  // After the signature, chunks of length, type, data and CRC.
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::size_t length = word(at);
    const auto type = bytes.substr(at + 4, 4);
    const std::size_t data = at + 8;
    if (type == "acTL") {
      timing.Frames = word(data);
      timing.Plays = word(data + 4);
    } else if (type == "fcTL") {
      timing.Delays.emplace_back(byte(data + 20) << 8 | byte(data + 21),
                                 byte(data + 22) << 8 | byte(data + 23));
    }
    at = data + length + 4;
  }
  return timing;
}

// The types of an MP4 file's top-level boxes, in file order.
std::vector<std::string> TopLevelBoxes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> boxes;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) size = size << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    boxes.push_back(bytes.substr(at + 4, 4));
    if (size < 8) break;  // 0 (to the end) or 1 (a 64-bit size): neither is written here
    at += size;
  }
  return boxes;
}

// The picture the window shows during each beat's 1/64 s: the paint box after beats 0 to N-1.
std::vector<std::vector<Pixel>> ExpectedPictures(const ToolRun& run) {
  HeadlessForm1 reference(run.OrderRun());
  std::vector<std::vector<Pixel>> pictures;
  for (std::int32_t beat = 0; beat < run.BeatsRun(); ++beat) {
    if (beat > 0) reference.ServeBeats(1);
    if (beat == run.PressBeat()) reference.Press();
    auto picture = reference.Picture();
    for (auto& pixel : picture) pixel &= 0xFFFFFFu;
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

double PeakSignalToNoise(const std::vector<Pixel>& picture, const std::vector<Pixel>& expected) {
  double squares = 0;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      const double difference = static_cast<double>((picture[i] >> shift) & 0xFFu) -
                                static_cast<double>((expected[i] >> shift) & 0xFFu);
      squares += difference * difference;
    }
  }
  if (squares == 0) return std::numeric_limits<double>::infinity();
  const double meanSquare = squares / static_cast<double>(picture.size() * 3);
  return 10 * std::log10(255.0 * 255.0 / meanSquare);
}

// Each pixel to black or white, by its brightness.
std::vector<Pixel> Rounded(const std::vector<Pixel>& picture) {
  std::vector<Pixel> rounded;
  rounded.reserve(picture.size());
  for (const auto pixel : picture) {
    const auto sum = (pixel & 0xFFu) + ((pixel >> 8) & 0xFFu) + ((pixel >> 16) & 0xFFu);
    rounded.push_back(sum >= 3 * 128 ? 0xFFFFFFu : 0u);
  }
  return rounded;
}

class CaptureVideoTest : public ::testing::TestWithParam<VideoCase> {};

TEST_P(CaptureVideoTest, DecodesToEveryBeatsPictureAtSixtyFourFramesASecond) {
  const auto& run = GetParam();
  const ScratchDirectory scratch;
  auto arguments = run.Run.Arguments();
  arguments.insert(arguments.end(), {"--video", run.File});
  const auto result = RunCaptureTool(arguments, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(result.Error, "");
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{run.File});

  const auto video = Decode(scratch / run.File);
  const auto expected = ExpectedPictures(run.Run);
  ASSERT_EQ(video.Pictures.size(), expected.size());

  if (run.File.ends_with(".mp4")) {
    // The index first, so that a browser can start playing while it downloads.
    const auto boxes = TopLevelBoxes(scratch / run.File);
    const auto index = std::ranges::find(boxes, "moov");
    EXPECT_LT(index, std::ranges::find(boxes, "mdat")) << ::testing::PrintToString(boxes);
  }
  if (run.File.ends_with(".apng")) {
    // FFmpeg's reader rounds each delay to its own tick of 1/100000 s, so the file's own delays
    // are read instead. A single frame is written as a still PNG.
    const auto timing = ReadApngTiming(scratch / run.File);
    const bool animated = run.Run.BeatsRun() > 1;
    EXPECT_EQ(timing.Frames, animated ? run.Run.BeatsRun() : -1);
    EXPECT_EQ(timing.Plays, animated ? 0 : -1);
    ASSERT_EQ(timing.Delays.size(), animated ? static_cast<std::size_t>(run.Run.BeatsRun()) : 0u);
    for (const auto& [numerator, denominator] : timing.Delays) {
      EXPECT_EQ(numerator * 64, denominator) << numerator << "/" << denominator;
    }
  } else {
    EXPECT_EQ(video.FrameRate.num, 64);
    EXPECT_EQ(video.FrameRate.den, 1);
    // Each frame starts at its beat and the last one ends at N/64 s, exactly where the container's
    // tick divides 1/64 s (MP4's 1/16384), else to the nearest tick (Matroska's milliseconds,
    // which its reader may truncate).
    const auto tickAt = [&](std::int64_t beat) {
      return av_rescale_q(beat, AVRational{1, 64}, video.TimeBase);
    };
    const std::int64_t slack = video.TimeBase.den % (64 * video.TimeBase.num) == 0 ? 0 : 1;
    for (std::size_t i = 0; i < video.Times.size(); ++i) {
      EXPECT_EQ(video.Times[i], tickAt(static_cast<std::int64_t>(i))) << "frame " << i;
    }
    EXPECT_LE(std::abs(video.End - tickAt(run.Run.BeatsRun())), slack) << video.End;
  }

  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    if (run.Kind == Fidelity::Exact) {
      EXPECT_TRUE(video.Pictures[i] == expected[i]);
      continue;
    }
    EXPECT_GE(PeakSignalToNoise(video.Pictures[i], expected[i]), 40.0);
    if (static_cast<std::int32_t>(i) < run.Run.PressBeat()) continue;
    const auto reading = ringwave::testing::ReadBoard(Rounded(video.Pictures[i]));
    EXPECT_TRUE(reading.Holds()) << reading.Fault;
    EXPECT_EQ(reading.RingOffsets, ringwave::testing::ReadBoard(expected[i]).RingOffsets);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CaptureVideoTest, ::testing::ValuesIn(Cases),
                         [](const auto& instance) { return instance.param.Name; });

TEST(CaptureVideoHelpTest, SaysWhichBeatsPictureEachFrameShows) {
  const ScratchDirectory scratch;
  const auto help = RunCaptureTool({"--help"}, scratch);
  ASSERT_EQ(help.ExitCode, 0);
  for (const char* text : {"--video FILE", "--video-quality Q", "64 frames a second",
                           "frame K (the first is 0) shows the paint box after beat K", ".mp4",
                           ".webm", ".mkv", ".apng", "0 to 51", "0 to 63"}) {
    EXPECT_NE(help.Out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace ringwave::capture::testing
