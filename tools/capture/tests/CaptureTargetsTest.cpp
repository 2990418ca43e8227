// SPDX-License-Identifier: MIT
// Every kind of name a user gives an output, for every kind of output: what the tool writes
// there, what it leaves in the directory, and its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

namespace fs = std::filesystem;

struct OutputKind {
  std::string Name;
  std::string Option;
  std::string Extension;  // what the output's name ends in
  bool Directory = false;
  // Whether a run writes the same bytes each time; a Matroska file has a unique id of its own.
  bool SameBytesEachRun = true;
};

const OutputKind OutputKinds[] = {
    {"Png", "--png", ".png"},
    {"Gif", "--gif", ".gif"},
    {"Video", "--video", ".mkv", false, false},
    {"Trace", "--trace", ".csv"},
    {"Frames", "--frames", "", true},
    {"Icon", "--icon", "", true},
};

const std::vector<std::string> ShortRun{"--beats", "8"};

// What an output holds: a file's bytes, or each file below a directory by its relative name.
using Contents = std::map<std::string, std::string>;

Contents ContentsOf(const fs::path& path) {
  Contents contents;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) {
        contents[fs::relative(entry.path(), path).native()] = FileBytes(entry.path());
      }
    }
  } else {
    contents[""] = FileBytes(path);
  }
  return contents;
}

// The output as a plain new name gets it, made once for each kind.
const Contents& Reference(const OutputKind& kind) {
  static std::map<std::string, Contents> references;
  auto& reference = references[kind.Name];
  if (reference.empty()) {
    const ScratchDirectory scratch;
    auto arguments = ShortRun;
    arguments.insert(arguments.end(), {kind.Option, "reference" + kind.Extension});
    const auto result = RunCaptureTool(arguments, scratch);
    EXPECT_EQ(result.ExitCode, 0) << result.Error;
    reference = ContentsOf(scratch / ("reference" + kind.Extension));
  }
  return reference;
}

// Bytes as the kind's output must hold them: the reference's, or, for a Matroska file, its
// header and about its length.
void ExpectOutput(const OutputKind& kind, const Contents& got) {
  const auto& reference = Reference(kind);
  if (kind.SameBytesEachRun) {
    EXPECT_TRUE(got == reference) << got.size() << " files against " << reference.size();
    return;
  }
  ASSERT_EQ(got.size(), 1u);
  const auto& bytes = got.begin()->second;
  EXPECT_EQ(bytes.substr(0, 4), "\x1A\x45\xDF\xA3");
  EXPECT_NE(bytes.find("matroska"), std::string::npos);
  EXPECT_GT(bytes.size(), reference.begin()->second.size() * 9 / 10);
}

enum class Outcome {
  Written,      // exit 0; the output under its name holds the reference's bytes
  WrittenInto,  // exit 0; the file or directory the link names does
  ToReader,     // exit 0; the FIFO's reader got them, the FIFO stays
  ToDevice,     // exit 0; the device took them and stays a device
  Refused,      // exit 1, one line that names the output; nothing changes
};

struct Target {
  std::string Name;
  // Makes what the target needs in the scratch directory and returns the name to give the tool.
  std::function<std::string(const ScratchDirectory&, const OutputKind&)> Make;
  Outcome ForAFile;
  Outcome ForADirectory;
  std::string Problem = {};  // what a refusal says after the name
  std::vector<std::string> Prefix = {};
  // Why the row cannot run here, or nothing.
  std::function<std::string()> Unavailable = [] { return std::string(); };
};

std::string NamedWith(const std::string& stem, const OutputKind& kind) {
  return stem + kind.Extension;
}

// A name of exactly 255 bytes, the longest one a Linux file system takes.
std::string LongestName(const OutputKind& kind) {
  return std::string(255 - kind.Extension.size(), 'n') + kind.Extension;
}

// A device named so that the video's extension picks its format, through a link.
std::string Device(const ScratchDirectory& scratch, const OutputKind& kind,
                   const std::string& device) {
  if (kind.Option != "--video") return device;
  const auto link = NamedWith(fs::path(device).filename().native(), kind);
  fs::create_symlink(device, scratch / link);
  return link;
}

std::string WhyNotRoot() {
  return geteuid() == 0 ? "" : "running as nobody needs root";
}

// The scratch directory readable by nobody, who runs the rows on the system's devices: nobody
// cannot replace /dev/null, so a fault there can never break the machine the test runs on.
void OpenToNobody(const ScratchDirectory& scratch) {
  fs::permissions(scratch.Path(), fs::perms::all, fs::perm_options::add);
}

const Target Targets[] = {
    {"NewName",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("out", kind); },
     Outcome::Written, Outcome::Written},
    // Without /proc/self/fd the unnamed file could not be given its name: a short hidden name
    // stands in while it is written.
    {"NewNameWithoutProcFd",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("out", kind); },
     Outcome::Written, Outcome::Written, "", WithoutProcFd, WhyNoMountNamespace},
    {"ExistingFile",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       const auto name = NamedWith("out", kind);
       if (kind.Directory) {
         fs::create_directory(scratch / name);
       } else {
         std::ofstream(scratch / name) << "an older output\n";
         fs::permissions(scratch / name,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }
       return name;
     },
     Outcome::Written, Outcome::Written},
    {"SymlinkToAFile",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       if (kind.Directory) {
         fs::create_directory(scratch / "real");
       } else {
         std::ofstream(scratch / "real") << "an older output\n";
       }
       fs::create_symlink("real", scratch / NamedWith("link", kind));
       return NamedWith("link", kind);
     },
     Outcome::WrittenInto, Outcome::WrittenInto},
    {"FifoWithAReader",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       mkfifo((scratch / NamedWith("fifo", kind)).c_str(), 0644);
       return NamedWith("fifo", kind);
     },
     Outcome::ToReader, Outcome::Refused, "File exists"},
    {"DevNullAsNobody",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       OpenToNobody(scratch);
       return Device(scratch, kind, "/dev/null");
     },
     Outcome::ToDevice, Outcome::Refused, "File exists", AsNobody, WhyNotRoot},
    {"DevFullAsNobody",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       OpenToNobody(scratch);
       return Device(scratch, kind, "/dev/full");
     },
     Outcome::Refused, Outcome::Refused, "", AsNobody, WhyNotRoot},
    {"NonUtf8Name",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("\xFF\xFE", kind); },
     Outcome::Written, Outcome::Written},
    {"LongestName",
     [](const ScratchDirectory&, const OutputKind& kind) { return LongestName(kind); },
     Outcome::Written, Outcome::Written},
    // A directory output makes its missing parents, as mkdir -p does.
    {"InAMissingDirectory",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("missing/out", kind); },
     Outcome::Refused, Outcome::Written, "No such file or directory"},
    {"UnderAFile",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       std::ofstream(scratch / "file") << "not a directory\n";
       return NamedWith("file/out", kind);
     },
     Outcome::Refused, Outcome::Refused, "Not a directory"},
};

// What a refusal of a directory output on a FIFO or a device says; and of a full device.
std::string ProblemOf(const Target& target, const OutputKind& kind) {
  if (target.Name == "DevFullAsNobody" && !kind.Directory) return "No space left on device";
  if (kind.Directory && (target.Name == "FifoWithAReader" || target.Name.starts_with("Dev"))) {
    return "Not a directory";
  }
  return target.Problem;
}

struct TargetCase {
  const Target* Where;
  const OutputKind* Kind;
};

void PrintTo(const TargetCase& row, std::ostream* out) {
  *out << row.Where->Name << "/" << row.Kind->Name;
}

std::vector<TargetCase> AllCases() {
  std::vector<TargetCase> cases;
  for (const auto& target : Targets) {
    for (const auto& kind : OutputKinds) cases.push_back({&target, &kind});
  }
  return cases;
}

class CaptureTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CaptureTargetTest, WritesWhatTheNameMeansAndLeavesNothingElse) {
  const auto& target = *GetParam().Where;
  const auto& kind = *GetParam().Kind;
  if (const auto why = target.Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const ScratchDirectory scratch;
  const auto name = target.Make(scratch, kind);
  const auto before = scratch.Entries();
  // Read only from a regular file: opening a FIFO would wait for a writer.
  const bool regular = fs::is_regular_file(scratch / name);
  const auto beforeBytes = regular ? FileBytes(scratch / name) : "";
  const auto outcome = kind.Directory ? target.ForADirectory : target.ForAFile;
  std::optional<FifoReader> reader;
  if (target.Name == "FifoWithAReader") reader.emplace(scratch / name);

  auto arguments = ShortRun;
  arguments.insert(arguments.end(), {kind.Option, name});
  const auto result = RunCaptureTool(arguments, scratch, {}, target.Prefix);
  const std::string got = reader ? reader->Finish() : std::string();

  if (outcome == Outcome::Refused) {
    EXPECT_EQ(result.ExitCode, 1) << result.Error;
    const auto problem = ProblemOf(target, kind);
    EXPECT_NE(result.Error.find(": " + problem), std::string::npos) << result.Error;
    EXPECT_EQ(std::ranges::count(result.Error, '\n'), 1) << result.Error;
    EXPECT_EQ(scratch.Entries(), before);
    if (regular) {
      EXPECT_EQ(FileBytes(scratch / name), beforeBytes);
    }
    return;
  }
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(result.Error, "");
  auto expectedEntries = before;
  switch (outcome) {
    case Outcome::Written:
      ExpectOutput(kind, ContentsOf(scratch / name));
      for (const auto& entry : ContentsOf(scratch / name)) {
        // Each directory on the way, and the file.
        fs::path path = name;
        for (const auto& part : fs::path(entry.first)) {
          if (!part.empty()) path /= part;
          expectedEntries.push_back(path.native());
        }
        if (entry.first.empty()) expectedEntries.push_back(name);
      }
      for (auto parent = fs::path(name).parent_path(); !parent.empty();
           parent = parent.parent_path()) {
        expectedEntries.push_back(parent.native());
      }
      if (kind.Directory) expectedEntries.push_back(name);
      break;
    case Outcome::WrittenInto:
      ExpectOutput(kind, ContentsOf(scratch / "real"));
      EXPECT_TRUE(fs::is_symlink(scratch / name));
      EXPECT_EQ(fs::read_symlink(scratch / name), "real");
      for (const auto& entry : ContentsOf(scratch / "real")) {
        fs::path path = "real";
        for (const auto& part : fs::path(entry.first)) {
          if (!part.empty()) path /= part;
          expectedEntries.push_back(path.native());
        }
      }
      break;
    case Outcome::ToReader:
      ExpectOutput(kind, {{"", got}});
      EXPECT_TRUE(fs::is_fifo(scratch / name));
      break;
    case Outcome::ToDevice:
      EXPECT_TRUE(fs::is_character_file(scratch / name));
      break;
    case Outcome::Refused:
      break;
  }
  std::ranges::sort(expectedEntries);
  expectedEntries.erase(std::ranges::unique(expectedEntries).begin(), expectedEntries.end());
  EXPECT_EQ(scratch.Entries(), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureTargetTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& instance) {
                           return instance.param.Where->Name + "_" + instance.param.Kind->Name;
                         });

// A device node in a mount namespace of the test's own, written by root, who could replace one:
// it must stay a device, and take the output.
TEST(CaptureDeviceTest, RootWritesThroughADeviceAndKeepsIt) {
  if (const auto why = WhyNoMountNamespace(); !why.empty()) GTEST_SKIP() << why;
  const ScratchDirectory scratch;
  fs::create_directory(scratch / "dev");
  for (const auto& kind : OutputKinds) {
    if (kind.Directory) continue;
    SCOPED_TRACE(kind.Name);
    for (const auto& [device, number, exitCode] :
         {std::tuple{"null", "3", 0}, std::tuple{"full", "7", 1}}) {
      const auto node = std::string("dev/") + device + kind.Extension;
      // Inside the namespace: a tmpfs over dev, the node in it, the tool, and then whether the
      // node is still a character device (exit 99 if not).
      const std::vector<std::string> prefix{
          "unshare", "-m", "sh", "-c",
          "mount -t tmpfs none dev && mknod " + ShellQuoted(node) + " c 1 " + number +
              " && \"$0\" \"$@\"; status=$?; [ -c " + ShellQuoted(node) +
              " ] || status=99; exit $status"};
      auto arguments = ShortRun;
      arguments.insert(arguments.end(), {kind.Option, node});
      const auto result = RunCaptureTool(arguments, scratch, {}, prefix);
      EXPECT_EQ(result.ExitCode, exitCode) << device << ": " << result.Error;
      if (exitCode != 0) {
        EXPECT_NE(result.Error.find("cannot write " + node + ": No space left on device"),
                  std::string::npos)
            << result.Error;
      }
    }
  }
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"dev"});
}

// MP4 and APNG are finished by going back to the start, which a pipe cannot do: the FIFO's reader
// gets nothing and the tool says why.
TEST(CaptureDeviceTest, AVideoThatMustSeekRefusesAFifo) {
  for (const char* name : {"fifo.mp4", "fifo.apng"}) {
    SCOPED_TRACE(name);
    const ScratchDirectory scratch;
    mkfifo((scratch / name).c_str(), 0644);
    FifoReader reader(scratch / name);
    const auto result = RunCaptureTool({"--beats", "8", "--video", name}, scratch);
    EXPECT_EQ(reader.Finish(), "");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Error.find("cannot write " + std::string(name) + ": "), std::string::npos)
        << result.Error;
    EXPECT_NE(result.Error.find("needs a regular file"), std::string::npos) << result.Error;
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{name});
  }
}

// A name that is not UTF-8 shows escaped, once, in the one error line.
TEST(CaptureDeviceTest, ANameThatIsNotUtf8ShowsEscaped) {
  const ScratchDirectory scratch;
  const auto result = RunCaptureTool({"--png", "\xFF\xFE/board.png"}, scratch);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Error,
            "ringwave-capture: cannot write \\xff\\xfe/board.png: No such file or directory\n");
}

// Standard output is checked like any file: full, closed, or a reader gone (quietly).
TEST(CaptureStandardOutputTest, AFailedWriteIsAnErrorAndABrokenPipeIsQuiet) {
  const ScratchDirectory scratch;
  struct Case {
    std::vector<std::string> Arguments;
    std::string Setup;
    std::string Redirect;
    int ExitCode;
    std::string Error;
    // Run as nobody when the test runs as root, who could replace what /dev holds were the tool
    // to fail at writing through it.
    bool AsNobodyWhenRoot = false;
  };
  const Case cases[] = {
      {{"--help"}, "", ">/dev/full", 1, "cannot write standard output: No space left on device"},
      {{"--version"}, "", ">/dev/full", 1, "cannot write standard output: No space left"},
      {{"--beats", "8"}, "", ">/dev/full", 1, "cannot write standard output: No space left"},
      {{"--trace", "-"}, "", ">/dev/full", 1, "cannot write standard output: No space left"},
      {{"--help"}, "", ">&-", 1, "cannot write standard output: Bad file descriptor"},
      {{"--gif", "/dev/stdout"},
       "",
       ">/dev/full",
       1,
       "cannot write /dev/stdout: No space left",
       true},
      // A reader that stops early: the tool, which takes no SIGPIPE so that it can clean up,
      // ends with 1 and says nothing, whether SIGPIPE was ignored or not.
      {{"--beats", "100000", "--trace", "-"}, "", "| head -c 10 >/dev/null", 1, ""},
      {{"--beats", "100000", "--trace", "-"}, "trap '' PIPE", "| head -c 10 >/dev/null", 1, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Arguments.front() + " " + row.Redirect);
    const auto result = RunCaptureToolWithOutput(
        row.Arguments, row.Redirect, scratch, row.Setup,
        row.AsNobodyWhenRoot && geteuid() == 0 ? AsNobody : std::vector<std::string>{});
    EXPECT_EQ(result.ExitCode, row.ExitCode) << result.Error;
    if (row.Error.empty()) {
      EXPECT_EQ(result.Error, "");
    } else {
      EXPECT_EQ(result.Error.rfind("ringwave-capture: " + row.Error, 0), 0u) << result.Error;
      EXPECT_EQ(std::ranges::count(result.Error, '\n'), 1) << result.Error;
    }
  }
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ringwave::capture::testing
