// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <variant>

#include "tools/capture/CaptureOptions.h"
#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

// A file as large as this shell's ulimit -f allows (64 blocks of 512 bytes) holds the header and
// some frames of every format but not a full turn, so the write fails half-way through.
const std::string FileSizeLimit = "trap '' XFSZ && ulimit -f 64";

struct VideoFailure {
  std::string Name;
  std::vector<std::string> Arguments;  // after a --png that would succeed on its own
  int ExitCode;
  std::string Problem;  // what the one error line must say
  // Shell commands before the tool.
  std::string Setup = {};
  // The encoder this FFmpeg is taken to lack; such a row parses the command line in process.
  std::string_view MissingEncoder = {};
};

void PrintTo(const VideoFailure& failure, std::ostream* out) {
  *out << failure.Name;
}

// "file" is a regular file and "locked" a directory no one may write in.
const VideoFailure Failures[] = {
    {"UnknownExtension", {"--video", "run.avi"}, 2, "'.avi' is no video format"},
    {"GifIsNoVideo", {"--video", "run.gif"}, 2, "'.gif' is no video format"},
    {"NoExtension", {"--video", "run"}, 2, "a name without an extension is no video format"},
    {"EmptyName", {"--video", ""}, 2, "--video: needs a name"},
    {"NoBeats", {"--beats", "0", "--video", "run.mp4"}, 2, "--video: needs at least 1 beat"},
    {"QualityBeyondH264",
     {"--video", "run.mp4", "--video-quality", "52"},
     2,
     "52 is outside .mp4's range, 0 to 51"},
    {"QualityBeyondVp9",
     {"--video", "run.webm", "--video-quality", "64"},
     2,
     "64 is outside .webm's range, 0 to 63"},
    {"NegativeQuality", {"--video", "run.mp4", "--video-quality", "-1"}, 2, "-1 is negative"},
    {"QualityOfLossless",
     {"--video", "run.mkv", "--video-quality", "0"},
     2,
     ".mkv is lossless and takes none"},
    {"QualityWithoutVideo", {"--video-quality", "20"}, 2, "--video-quality requires --video"},
    {"NoH264Encoder",
     {"--video", "run.mp4"},
     2,
     "this FFmpeg has no libx264 encoder, which .mp4 needs",
     {},
     "libx264"},
    {"NoVp9Encoder",
     {"--video", "run.webm"},
     2,
     "this FFmpeg has no libvpx-vp9 encoder, which .webm needs",
     {},
     "libvpx-vp9"},
    {"InMissingDirectory", {"--video", "missing/run.mp4"}, 1, "cannot write missing/run.mp4"},
    {"UnderAFile", {"--video", "file/run.mkv"}, 1, "cannot write file/run.mkv"},
    {"InLockedDirectory", {"--video", "locked/run.apng"}, 1, "cannot write locked/run.apng"},
    {"OntoADirectory", {"--video", "locked.webm"}, 1, "cannot write locked.webm"},
    {"FullHalfWayMp4",
     {"--video", "run.mp4"},
     1,
     "cannot write run.mp4: File too large",
     FileSizeLimit},
    {"FullHalfWayWebm",
     {"--video", "run.webm"},
     1,
     "cannot write run.webm: File too large",
     FileSizeLimit},
    {"FullHalfWayMkv",
     {"--video", "run.mkv"},
     1,
     "cannot write run.mkv: File too large",
     FileSizeLimit},
    {"FullHalfWayApng",
     {"--video", "run.apng"},
     1,
     "cannot write run.apng: File too large",
     FileSizeLimit},
};

// The tool's answer to a command line when this FFmpeg lacks one encoder: the lookup hides it
// from the parser, as an FFmpeg built without it would.
ToolResult ParseWithout(std::string_view encoder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ringwave-capture");
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  const auto lookup = [&](const VideoFormat& format) {
    return format.Encoder == encoder ? std::vector<const AVCodec*>{} : InstalledEncoders(format);
  };
  const auto parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), lookup);
  const auto* early = std::get_if<EarlyExit>(&parsed);
  if (early == nullptr) return {0, "", ""};
  return {early->Code, "", early->Text + "\n"};
}

class CaptureVideoFailureTest : public ::testing::TestWithParam<VideoFailure> {};

TEST_P(CaptureVideoFailureTest, NamesTheProblemInOneLineAndLeavesNoFile) {
  const auto& failure = GetParam();
  const ScratchDirectory scratch;
  std::ofstream(scratch / "file") << "not a directory\n";
  for (const char* directory : {"locked", "locked.webm"}) {
    std::filesystem::create_directory(scratch / directory);
    std::filesystem::permissions(scratch / directory, std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
  }
  const auto before = scratch.Entries();

  auto arguments = std::vector<std::string>{"--png", "board.png"};
  const auto failing = WhereThisUserCannotWrite(failure.Arguments, scratch);
  arguments.insert(arguments.end(), failing.begin(), failing.end());
  const auto result = failure.MissingEncoder.empty()
                          ? RunCaptureTool(arguments, scratch, failure.Setup)
                          : ParseWithout(failure.MissingEncoder, arguments);
  EXPECT_EQ(result.ExitCode, failure.ExitCode);
  EXPECT_NE(result.Error.find(WhereThisUserCannotWrite({failure.Problem}, scratch).front()),
            std::string::npos)
      << result.Error;
  EXPECT_EQ(std::ranges::count(result.Error, '\n'), 1) << result.Error;
  EXPECT_EQ(result.Out, "");
  // Not the video, not its temporary file, and not the PNG that could have been written.
  EXPECT_EQ(scratch.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureVideoFailureTest, ::testing::ValuesIn(Failures),
                         [](const auto& instance) { return instance.param.Name; });

// Without the limit, the same run writes the file: the limit, not the run, is what fails.
TEST(CaptureVideoFailureTest, TheSameRunWithoutTheLimitWritesTheFile) {
  const ScratchDirectory scratch;
  const auto result = RunCaptureTool({"--video", "run.mkv"}, scratch);
  EXPECT_EQ(result.ExitCode, 0) << result.Error;
  ASSERT_EQ(scratch.Entries(), std::vector<std::string>{"run.mkv"});
  EXPECT_GT(std::filesystem::file_size(scratch / "run.mkv"), 64u * 512u);
}

}  // namespace
}  // namespace ringwave::capture::testing
