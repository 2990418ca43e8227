// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

// Every output at once, so that any file written at all would show.
const std::vector<std::string> AllOutputs{"--png",     "board.png", "--gif",  "run.gif", "--trace",
                                          "trace.csv", "--frames",  "frames", "--icon",  "icons"};

// A command line that must be refused, together with the text that shows it was refused for the
// right reason and not for some other mistake in the same arguments.
struct BadInput {
  std::string Name;
  std::vector<std::string> Arguments;  // after AllOutputs
  std::string Problem;                 // what the error line must say
};

// The numeric cases sit just past a limit: 2147483648 is one more than the largest 32-bit value,
// and 99999999999999999999 doesn't fit 64 bits either, yet the message must still quote it digit
// for digit. A press at 317 is refused without --beats because the default run ends at 316, so
// that case has to follow any change of the default.
const BadInput BadInputs[] = {
    {"UnknownOption", {"--colour", "red"}, "--colour"},
    {"MissingValue", {"--beats"}, "--beats"},
    {"NonNumeric", {"--beats", "ten"}, "'ten' is not a whole number"},
    {"Fraction", {"--press", "1.5"}, "'1.5' is not a whole number"},
    {"Negative", {"--beats", "-1"}, "-1 is negative"},
    {"NegativePress", {"--press", "-3"}, "-3 is negative"},
    {"BeyondInt32", {"--beats", "2147483648"}, "2147483648 is beyond 2147483647"},
    {"FarBeyondInt64",
     {"--every", "99999999999999999999"},
     "99999999999999999999 is beyond 2147483647"},
    {"EveryZero", {"--every", "0"}, "--every: must be at least 1, not 0"},
    {"UnknownOrder", {"--order", "fastest"}, "fastest"},
    {"PressBeyondLastBeat", {"--beats", "10", "--press", "11"}, "11 is beyond the last beat, 10"},
    {"PressBeyondDefaultBeats", {"--press", "317"}, "317 is beyond the last beat, 316"},
    {"EmptyName", {"--png", ""}, "--png"},
    {"StrayArgument", {"board"}, "board"},
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name in a
// failure, where it would otherwise dump the struct's bytes.
void PrintTo(const BadInput& bad, std::ostream* out) {
  *out << bad.Name;
}

class CaptureBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(CaptureBadInputTest, NamesTheProblemExitsTwoAndWritesNothing) {
  const auto& bad = GetParam();
  const ScratchDirectory scratch;
  auto arguments = AllOutputs;
  // The case's arguments go last: MissingValue lacks a value only because nothing follows its
  // --beats.
  arguments.insert(arguments.end(), bad.Arguments.begin(), bad.Arguments.end());
  const auto result = RunCaptureTool(arguments, scratch);
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_NE(result.Error.find(bad.Problem), std::string::npos) << result.Error;
  EXPECT_NE(result.Error.find("--help"), std::string::npos) << result.Error;
  // main ends the message with a newline of its own, so a count of one means that the problem and
  // the pointer to --help share a single line.
  EXPECT_EQ(std::ranges::count(result.Error, '\n'), 1) << result.Error;
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

// The names become part of the test names, so each must be unique within its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CaptureBadInputTest, ::testing::ValuesIn(BadInputs),
                         [](const auto& instance) { return instance.param.Name; });

TEST(CaptureCommandLineTest, HelpDescribesEveryOptionAndVersionPrintsIt) {
  const ScratchDirectory scratch;
  const auto help = RunCaptureTool({"--help"}, scratch);
  EXPECT_EQ(help.ExitCode, 0);
  // The last entry is no option but a piece of the help text, which must explain the exit codes
  // too.
  for (const char* option : {"--beats", "--press", "--order", "--png", "--frames", "--every",
                             "--gif", "--trace", "--icon", "--version", "Exit status"}) {
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  }
  const auto version = RunCaptureTool({"--version"}, scratch);
  EXPECT_EQ(version.ExitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(version.Out.rfind("ringwave-capture ", 0), 0u) << version.Out;
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

struct FailedWrite {
  std::string Name;
  std::vector<std::string> Arguments;
  std::string Target;  // the file or directory the error must name, or the start of its name
};

// "file" is a regular file and "locked" a directory no one may write in.
const FailedWrite FailedWrites[] = {
    {"PngInMissingDirectory", {"--png", "missing/board.png"}, "missing/board.png"},
    {"PngUnderAFile", {"--png", "file/board.png"}, "file/board.png"},
    {"PngOntoADirectory", {"--png", "locked"}, "locked"},
    {"GifInLockedDirectory", {"--gif", "locked/run.gif"}, "locked/run.gif"},
    // Not even root may create a file there.
    {"PngInProcfs", {"--png", "/proc/self/board.png"}, "/proc/self/board.png"},
    {"TraceInLockedDirectory", {"--trace", "locked/trace.csv"}, "locked/trace.csv"},
    {"FramesUnderAFile", {"--frames", "file/frames"}, "file/frames"},
    {"IconsUnderAFile", {"--icon", "file/icons"}, "file/icons"},
    // The PNG could be written, but the run fails as a whole, and leaves it out too.
    {"GoodPngAndBadGif", {"--png", "board.png", "--gif", "missing/run.gif"}, "missing/run.gif"},
};

void PrintTo(const FailedWrite& failed, std::ostream* out) {
  *out << failed.Name;
}

class CaptureFailedWriteTest : public ::testing::TestWithParam<FailedWrite> {};

// A failed write surfaces as a WriteError, which main turns into exit code 1, whereas a refused
// command line gives 2.
TEST_P(CaptureFailedWriteTest, ReportsTheFileExitsOneAndLeavesNothing) {
  const auto& failed = GetParam();
  const ScratchDirectory scratch;
  std::ofstream(scratch / "file") << "not a directory\n";
  std::filesystem::create_directory(scratch / "locked");
  // This replaces the directory's whole mode: its owner can still list and enter it but not create
  // entries in it.
  std::filesystem::permissions(
      scratch / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto arguments = WhereThisUserCannotWrite(failed.Arguments, scratch);
  // The target goes through the same call as the arguments, so that the name looked for in the
  // error matches the one the tool was given.
  const auto target = WhereThisUserCannotWrite({failed.Target}, scratch).front();
  // Taken once the fixtures exist, since they are entries themselves and the directory is not
  // empty even when the tool leaves nothing.
  const auto before = scratch.Entries();

  const auto result = RunCaptureTool(arguments, scratch);
  EXPECT_EQ(result.ExitCode, 1);
  // Finding the text anywhere lets a longer path pass: "file/frames" also matches an error about a
  // file inside that folder.
  EXPECT_NE(result.Error.find("cannot write " + target), std::string::npos) << result.Error;
  EXPECT_EQ(std::ranges::count(result.Error, '\n'), 1) << result.Error;
  EXPECT_EQ(scratch.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureFailedWriteTest, ::testing::ValuesIn(FailedWrites),
                         [](const auto& instance) { return instance.param.Name; });

}  // namespace
}  // namespace ringwave::capture::testing
